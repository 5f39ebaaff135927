#pragma once

#include "app/EditState.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

class DataSet;
class Query;
class Table;

// The data and actions of the customers window ("Zákaznícke karty"): the tracked customers, and
// for the current one its card, its visits, its monthly turnover with the year's totals, its
// customer groups and the linked firm of the accounting program ZOLT. Every move to another
// customer re-reads the right-hand side. Questions go through the Prompter.
//
// Tables of the database directory; the turnover of the store-and-year directory; the firm table
// Ufirmy.dbf of the accounting program's year directory (no link functions while that is empty).
class CustomerCards : public QObject
{
    Q_OBJECT

public:
    // Paths end with a separator; an empty `zoltYearPath` switches the link off.
    CustomerCards(const QString& databasePath, const QString& stockPath, const QString& zoltYearPath,
                  QObject* parent = nullptr);
    ~CustomerCards() override;

    // Opens the lists (raises EngineError when a table of the system cannot be opened) and the
    // accounting program's firm table; when that fails, "ZOLT databáza nie je prístupná!" is
    // shown and everything else works without the link.
    void open();
    void close();

    // "select z.* from Zakazn.db z order by z.INTFIRMA", only the tracked customers.
    Query& customers() { return *m_customers; }
    // The current customer's card (live), visits (live, by INTCIS), months (with NMESIAC, the
    // month's name), year totals, groups (live, with the group's NAZOV) and linked firm.
    Query& card() { return *m_card; }
    Query& visits() { return *m_visits; }
    Query& turnover() { return *m_turnover; }
    Query& totals() { return *m_totals; }
    Query& groups() { return *m_groups; }
    // The customer groups (CISEL with DRUH 1) by name.
    Query& groupList() { return *m_groupList; }
    Query& linkedFirm() { return *m_linkedFirm; }
    // The card and the visit, saved and cancelled together (question "Uložiť vykonané zmeny ?").
    EditState& editState() { return m_editState; }

    // The current customer's INTFIRMA (0 when the list is empty), NAME and address (street,
    // postal code and town).
    int currentCustomer() const { return m_current; }
    QString customerName() const;
    QString customerAddress() const;
    // A field of the current customer, trimmed (empty when there is none).
    QString customerText(const QString& field) const;
    // The parts that are not blank, trimmed and joined by the separator.
    static QString joinNonEmpty(const QStringList& parts, const QString& separator);
    bool locateCustomer(int customer);
    // Re-runs the list ordered by a field of ZAKAZN ("order by " + field).
    void setCustomerOrder(const QString& field);
    const QString& customerOrder() const { return m_customerOrder; }
    // Reads the tracked customers again and re-runs the list, staying on the same customer.
    void reopenCustomers();

    // The card: asks, then inserts an empty card and posts it / deletes it. True when done.
    bool hasCard();
    bool newCard();
    bool deleteCard();

    // Visits: a new one is appended (numbered, dated today); deleting asks (and asks again when
    // the visit has topics, which are deleted with it).
    bool hasVisits();
    void newVisit();
    bool deleteVisit();
    // The visit to open in the visit window: posts a pending edit of the visit first. False when
    // the current row has no number (empty list) or the post was refused.
    struct VisitKey
    {
        int customer = 0;
        int visit = 0;
    };
    bool visitToOpen(VisitKey& key);

    // Orders the months: by MESIAC (the "Mesiac" column) ascending, by the amounts descending.
    void setTurnoverOrder(const QString& field);
    const QString& turnoverOrder() const { return m_turnoverOrder; }
    // The current customer's months by number, whatever the grid's order (for the chart).
    std::unique_ptr<Query> monthsByNumber();

    // Groups: a new membership row of the customer; the chosen group posted (a refusal, e.g. a
    // group the customer already belongs to, is shown with the engine's message and the row
    // stays); the current membership deleted without a question.
    void addGroup();
    bool chooseGroup(int code);
    void removeGroup();

    // The link to the accounting program: whether a path is configured, and whether its firm
    // table opened.
    bool linkAvailable() const { return !m_zoltYearPath.isEmpty(); }
    bool linkOpen() const { return m_linkOpen; }
    // The firm list of the selection dialog ("select * from Ufirmy.dbf order by INTFIRMA"),
    // opened on the first firm with the customer's ICO. When the table cannot be read it shows
    // "ZOLT databáza nie je prístupná!" and stays closed. The list belongs to the caller.
    std::unique_ptr<Query> firmList();
    // Re-runs the firm list ordered by a field ascending.
    static void setFirmOrder(Query& list, const QString& field);
    // Sets the customer's ZOLTINTFIRMA (empty: unlinks), re-runs the list on the same customer
    // and reads the linked firm again.
    bool linkFirm(const QString& firm);
    bool unlinkFirm() { return linkFirm(QString()); }

    static QString zoltUnavailableMessage();

Q_SIGNALS:
    // The right-hand side shows another customer (or the same one read again).
    void customerChanged();
    // The card appeared or went away.
    void cardChanged();
    // Visits were added or removed.
    void visitsChanged();

private:
    void readTracked();
    void followCustomer(bool force = false);
    void openLinkedFirm();
    void openDetail(Query& q);

    QString m_databasePath;
    QString m_stockPath;
    QString m_zoltYearPath;
    std::unique_ptr<Query> m_customers;
    std::unique_ptr<Query> m_card;
    std::unique_ptr<Query> m_visits;
    std::unique_ptr<Query> m_turnover;
    std::unique_ptr<Query> m_totals;
    std::unique_ptr<Query> m_groups;
    std::unique_ptr<Query> m_groupList;
    std::unique_ptr<Query> m_linkedFirm;
    EditState m_editState;
    QSet<qint64> m_tracked;
    QString m_customerOrder = QStringLiteral("INTFIRMA");
    QString m_turnoverOrder = QStringLiteral("MESIAC");
    int m_current = -1;
    bool m_linkOpen = false;
    bool m_following = false;
};
