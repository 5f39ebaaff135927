#pragma once

#include "GroupMembership.h"
#include "engine/Query.h"

#include <QObject>

class EditState;
class TRukApplication;

// The data and actions of the stock window: the stock items of the store and year with their
// month-end stock taken over from the warehouse (PRICEm, WEIGHTm) and the stock found at the
// inventory count (IPRICEm, IWEIGHTm, entered here), the stock groups of the current item, and
// the warehouse and inventory values summed per stock group and month.
//
// The inventory is edited in the stock row itself; the questions about an unsaved inventory
// edit are asked here.
class StockData : public QObject
{
    Q_OBJECT

public:
    static QString caption() { return QStringLiteral("Evidencia zásob"); }

    explicit StockData(TRukApplication& app, QObject* parent = nullptr);
    ~StockData() override;

    // Opens the stock list, the groups of its first item and the group totals.
    void open();
    void close();

    // "select * from Zasoby.db order by REF", editable (the inventory fields).
    Query& stock() { return m_stock; }
    // Closes the list and opens it again ordered by the field, ascending. A pending edit is
    // posted first; false when that was refused.
    bool setOrder(const QString& field);
    GroupMembership& groups() { return m_groups; }
    // Per stock group (SKUPINA, with the looked-up name NAZOV) the sums AIPRICE1..12 of the
    // inventory values and APRICE1..12 of the warehouse values of its items.
    Query& totals() { return m_totals; }
    // Reads the group totals again.
    void refreshTotals();

    // Twelve rows MESIAC 1..12 with the current item's PRICE, WEIGHT, IPRICE and IWEIGHT of the
    // month (read when asked).
    Query& itemMonths();
    // Twelve rows MESIAC 1..12 with the current group's sums APRICE and AIPRICE (read when asked).
    Query& groupMonths();

    // The inventory edit: Uložiť and Zrušiť follow it.
    EditState& editState() { return *m_editState; }
    bool isEditing() const;
    // Posts the inventory edit; false when refused (shown; the row stays in edit).
    bool save();
    void cancel();

    // The keyboard focus leaves the inventory while the row is edited: "Uložiť vykonané v
    // inventáre skladu?" (Yes/No). Yes saves, No cancels. False when a save was refused.
    bool askOnLeavingInventory();
    // Before the detail area is shown or hidden: while the row is edited, "Uložiť vykonané zmeny
    // v zásobách ?" (Yes/No/Cancel). False for Cancel or a refused save: the area stays.
    bool askBeforeDetailSwitch();
    // Before the window closes: an edit is asked about as when the focus leaves the inventory.
    // False when a save was refused: the window stays open.
    bool queryClose();

private:
    Query m_stock;
    Query m_totals;
    Query m_itemMonths;
    Query m_groupMonths;
    GroupMembership m_groups;
    EditState* m_editState;
};
