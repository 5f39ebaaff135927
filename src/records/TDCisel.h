#pragma once

#include "app/EditState.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <array>

class Table;

// The data and actions of the code-lists window ("Číselníky"): the three group code lists of
// CISEL (goods, customer and stock groups), the goods items of the store with their tracked flag
// and the firms with their tracked and A-customer flags.
//
// - A new group gets the next code of its kind at once (the highest code + 1, or 1).
// - Deleting a group asks first and removes the group together with its membership rows
//   (ZAKSKUP, TOVSKUP or ZASSKUP of the current store and year) in one transaction, so that a
//   later group that gets the same code starts without members.
// - The tracked flags are posted at once; clearing a firm's tracked flag clears its A flag too.
// - The customers of a customer group are assigned with two lists of labels (the members and the
//   other tracked customers). A label is the customer's name, followed by its key where another
//   tracked customer has the same name; saving goes by the key behind each label.
// - One pending-changes group per kind in the edit state: the close questions come in the order
//   goods, customers, stocks.
//
// Questions go through the Prompter; engine errors reach the caller as EngineError.
class TDCisel : public QObject
{
    Q_OBJECT

public:
    enum Kind { GoodsGroups = 0, CustomerGroups = 1, StockGroups = 2 };
    static constexpr int KindCount = 3;

    // Both paths end with a separator: CISEL, FIRMY and ZAKSKUP live in the database directory,
    // SKLADPOL, TOVSKUP and ZASSKUP in the store-and-year directory.
    TDCisel(const QString& databasePath, const QString& stockPath, QObject* parent = nullptr);
    ~TDCisel() override;

    // Opens the five data sets; raises EngineError when one cannot be opened.
    void open();
    void close();

    // CISEL filtered to one kind, ordered by name at first.
    Table& groups(int kind) { return *m_groups[kind]; }
    // SKLADPOL with the calculated check mark BZaujem.
    Table& goodsItems() { return *m_items; }
    // FIRMY ordered by IDCIS at first, with the calculated check marks BZAUJEM and AZAKAZ.
    Table& firms() { return *m_firms; }
    EditState& editState() { return m_editState; }

    // Texts of a kind.
    static QString pageCaption(int kind);
    static QString deleteQuestion(int kind, const QString& name);
    static QString deleteCaption(int kind);

    // The code a new group of the kind gets: the highest code + 1, or 1 for the first group.
    int nextCode(int kind) const;
    // Whether the kind has at least one stored group.
    bool hasGroups(int kind) const;
    // Re-orders a kind's groups by "KOD" or "NAZOV" (a column title click).
    void orderGroups(int kind, const QString& field);
    // Asks whether to delete the current group of the kind; on Yes deletes it with its
    // memberships. True when it was deleted. A new group not yet saved is only dropped.
    bool deleteGroup(int kind);

    // The tracked flag of the current goods item: set, cleared, or toggled (F3).
    void setItemTracked(bool tracked);
    void toggleItemTracked();
    // Asks ("POZOR!") and sets or clears the flag of every goods item; the current item stays.
    // True when the items were changed.
    bool markAllItems(bool tracked);
    // Orders the goods items ("IDCIS", "Nazov" or "SHORTNAME").
    void orderItems(const QString& fields);

    // The current firm's tracked flag (clearing it clears the A flag) and A flag, toggled.
    void toggleFirmTracked();
    void toggleFirmA();
    void orderFirms(const QString& field);

    // The display of a tracked flag: "Y" tracked, "N" not tracked, anything else undecided.
    enum class Tracking { Tracked, NotTracked, Undecided };
    static Tracking tracking(const QVariant& flag);
    // The check mark shown for a flag "Y" (a blank otherwise).
    static QString checkMark(const QVariant& flag);

    // The two lists of the customer assignment of a customer group: its tracked members and the
    // other tracked customers, both in name order.
    struct Assignment
    {
        QStringList members;
        QStringList others;
    };
    Assignment loadMembers(int code);
    // Saves the lists as the user left them: the customers of `others` leave the group, those of
    // `members` join it. Labels are those of the last loadMembers(); customers that are not
    // tracked keep their rows. Everything is written in one transaction.
    void saveMembers(int code, const QStringList& members, const QStringList& others);
    // The key behind a label of the last load (-1 when unknown).
    qint64 customerKey(const QString& label) const { return m_labelKeys.value(label, -1); }

Q_SIGNALS:
    // The stored groups of a kind may have become none, or some (enable "Vymaž" and "Zostava").
    void groupsChanged(int kind);

private:
    Table* makeTable(const QString& name, const QString& directory, const QString& file);
    void setFlag(Table& table, const QList<std::pair<QString, QString>>& values);
    QString membershipTable(int kind) const;
    QString membershipDirectory(int kind) const;

    QString m_databasePath;
    QString m_stockPath;
    std::array<Table*, KindCount> m_groups{};
    Table* m_items = nullptr;
    Table* m_firms = nullptr;
    EditState m_editState;
    QHash<QString, qint64> m_labelKeys;
};
