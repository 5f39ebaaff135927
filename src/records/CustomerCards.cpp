/*
 * Keeps one Query per pane of the customers window, all keyed by the current customer's INTFIRMA
 * in m_current. The list shows only customers whose INTFIRMA is in m_tracked, read from Firmy.db.
 * Each scroll of the list runs followCustomer, which first saves or refuses the pending card and
 * visit edits, then closes, re-parameterises and fully reads every detail query and the linked
 * ZOLT firm. The m_following flag blocks these re-reads while the list itself is being reopened; a
 * forced follow runs afterwards. open() must run before the queries are used.
 */
#include "CustomerCards.h"

#include "VisitRules.h"
#include "app/Prompter.h"
#include "app/TVaxolException.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"

#include <QScopedValueRollback>

namespace {

const QString kIntfirma = QStringLiteral("INTFIRMA");
const QString kCardCaption = QStringLiteral("Zákaznícke karty");

// Posts a record; a refusal of the engine is shown with its message and the record stays in
// edit state.
bool postShown(DataSet& d)
{
    // Returns true only when post reports success and the set has left edit state. On false the
    // record stays as it was, and the caller decides whether to cancel it.
    try {
        return d.post() && !d.isEditing();
    } catch (const EngineError& e) {
        Prompter::current().error(e.message());
    } catch (const TVaxolException& e) {
        Prompter::current().error(e.message());
    }
    return false;
}

bool hasRows(DataSet& d)
{
    return d.isActive() && !d.isEmpty();
}

// Opens a query and reads all its rows: an unfinished read would keep the table from being
// written (the link to the accounting firm writes ZAKAZN while the list shows it).
void openWhole(Query& q)
{
    q.open();
    // recordCount is called only to fetch every row; its value is discarded.
    q.recordCount();
}

} // namespace

CustomerCards::CustomerCards(const QString& databasePath, const QString& stockPath, const QString& zoltYearPath,
                             QObject* parent)
    : QObject(parent), m_databasePath(databasePath), m_stockPath(stockPath), m_zoltYearPath(zoltYearPath)
{
    // The live flag decides whether the query's rows can be edited. The card, visits and groups
    // are live; the lists and the turnover are not.
    const auto make = [](const QString& dir, const QString& name, const QString& sql, bool live) {
        auto q = std::make_unique<Query>(dir, sql);
        q->setObjectName(name);
        q->setRequestLive(live);
        return q;
    };
    m_customers = make(databasePath, QStringLiteral("Zakaznici"),
                       QStringLiteral("select z.* from Zakazn.db z\norder by z.INTFIRMA"), false);
    m_card = make(databasePath, QStringLiteral("ZaKarty"),
                  QStringLiteral("select * from ZaKarty.db where (INTFIRMA=:Intfirma)"), true);
    m_visits = make(databasePath, QStringLiteral("Navstevy"),
                    QStringLiteral("select * from Navstevy.db where (INTFIRMA=:INTFIRMA)\norder by INTCIS"), true);
    m_turnover = make(stockPath, QStringLiteral("SumZakaz"),
                      QStringLiteral("select * from SumZakaz.db where (INTFIRMA=:INTFIRMA)\norder by MESIAC"), false);
    m_totals = make(stockPath, QStringLiteral("Spolu"),
                    QStringLiteral("select sum(OBRAT) as OBRAT,sum(ZISK) as ZISK, sum(HMOTNOST) as HMOTNOST from "
                                   "SumZakaz.db where (INTFIRMA=:INTFIRMA)"),
                    false);
    m_groups = make(databasePath, QStringLiteral("ZakSkup"),
                    QStringLiteral("select * from ZakSkup.db where (INTFIRMA=:INTFIRMA)"), true);
    m_groupList = make(databasePath, QStringLiteral("SkupinyZakaznikov"),
                       QStringLiteral("select * from Cisel.db where (DRUH=1)\norder by NAZOV"), false);
    m_linkedFirm = make(zoltYearPath, QStringLiteral("UFirmy"),
                        QStringLiteral("select * from UFirmy.dbf where (INTFIRMA=:ZOLTINTFIRMA)"), false);

    // Only the tracked customers are listed.
    m_customers->setOnFilterRecord(
        [this](const DataSet& d) { return m_tracked.contains(d.value(kIntfirma).toLongLong()); });
    // The filter depends on m_tracked, so readTracked always runs before the list is opened. While
    // the list is opened, the m_following guard makes these calls return at once.
    connect(m_customers.get(), &DataSet::scrolled, this, [this] { followCustomer(); });

    // A new visit gets the current customer, the next number from VisitRules and today's date.
    m_visits->setOnNewRecord([this](DataSet& d) {
        d.setValue(kIntfirma, m_current);
        d.setValue(QStringLiteral("INTCIS"), VisitRules::nextVisitNumber(m_databasePath, m_current));
        d.setValue(QStringLiteral("DATUM"), QDate::currentDate());
    });
    m_visits->setBeforePost([](DataSet& d) { VisitRules::applyDefaults(d); });
    // The first question covers the visit itself. Its topics in Jednania.db are matched by
    // customer and by visit number in INTNAVSTEVA. When there are none, the delete goes on without
    // a second question.
    m_visits->setBeforeDelete([this](DataSet& d) {
        const QString number = d.value(QStringLiteral("INTCIS")).toString();
        if (!Prompter::current().confirm(QStringLiteral("Vymazať návštevu číslo ") + number + QLatin1Char('?'),
                                         QStringLiteral("Návštevy zákazníka")))
            DataSet::abort();
        Table topics(m_databasePath, QStringLiteral("Jednania.db"));
        topics.setFilter(QStringLiteral("INTFIRMA=%1 AND INTNAVSTEVA=%2")
                             .arg(d.value(kIntfirma).toLongLong())
                             .arg(number.toLongLong()));
        topics.setFiltered(true);
        topics.open();
        if (topics.isEmpty())
            return;
        if (!Prompter::current().confirm(
                QStringLiteral("Návšteva obsahuje jednania. Tieto jednania sa tiež vymažú. Chcete pokračovať?"),
                QStringLiteral("Zrušenie návštevy zákazníka")))
            DataSet::abort();
        // The topics are removed one at a time from the first row until the filtered table is
        // empty. This happens only after both questions were answered yes.
        while (!topics.isEmpty()) {
            topics.first();
            topics.remove();
        }
    });

    // NMESIAC is a calculated 20-character text filled for each row from MESIAC; a null month
    // gives an empty name.
    m_turnover->addCalculatedField({QStringLiteral("NMESIAC"), FieldType::Text, 20});
    m_turnover->setOnCalcFields([](DataSet& d) {
        const QVariant month = d.value(QStringLiteral("MESIAC"));
        d.setValue(QStringLiteral("NMESIAC"), month.isNull() ? QString() : VisitRules::monthName(month.toInt()));
    });

    // The lookup matches SKUPINA against KOD in m_groupList, which is why open() reads the group
    // list before the customer list.
    m_groups->addLookupField({QStringLiteral("NAZOV"), FieldType::Text, 30}, {QStringLiteral("SKUPINA")},
                             m_groupList.get(), {QStringLiteral("KOD")}, QStringLiteral("NAZOV"));
    m_groups->setOnNewRecord([this](DataSet& d) { d.setValue(kIntfirma, m_current); });

    // The card and the visits form one edit group, so followCustomer saves them together before
    // moving on.
    m_editState.addGroup({m_visits.get(), m_card.get()},
                         {QStringLiteral("Uložiť vykonané zmeny ?"), QStringLiteral("Zákazníci")});
}

CustomerCards::~CustomerCards()
{
    close();
}

QString CustomerCards::zoltUnavailableMessage()
{
    return QStringLiteral("ZOLT databáza nie je prístupná!");
}

void CustomerCards::open()
{
    {
        // The guard keeps m_following true only inside this block, so the scrolling caused by
        // opening the list does not read any details.
        QScopedValueRollback guard(m_following, true);
        readTracked();
        openWhole(*m_groupList);
        openWhole(*m_customers);
    }
    // The link is evaluated again on each open.
    m_linkOpen = false;
    if (linkAvailable()) {
        try {
            // The firm table is first opened with an empty parameter only to test that it can be
            // read; the customer's real value is set in openLinkedFirm.
            m_linkedFirm->setParam(QStringLiteral("ZOLTINTFIRMA"), QString(), Query::ParamType::String);
            openWhole(*m_linkedFirm);
            m_linkOpen = true;
        } catch (const EngineError&) {
            Prompter::current().error(zoltUnavailableMessage());
        }
    }
    // The follow is forced so the details are read even when the first row is the customer already
    // held in m_current.
    followCustomer(true);
}

void CustomerCards::close()
{
    for (Query* q : {m_card.get(), m_visits.get(), m_groups.get(), m_turnover.get(), m_totals.get(), m_linkedFirm.get(),
                     m_customers.get(), m_groupList.get()})
        q->close();
    // -1 means nothing has been read, unlike 0 for an empty list, so the next follow always sees a
    // change.
    m_current = -1;
}

void CustomerCards::readTracked()
{
    // The IDCIS values of Firmy.db rows with ZAUJEM='Y' are compared with the list's INTFIRMA by
    // the filter.
    m_tracked.clear();
    Table firmy(m_databasePath, QStringLiteral("Firmy.db"));
    firmy.setFilter(QStringLiteral("ZAUJEM='Y'"));
    firmy.setFiltered(true);
    firmy.open();
    for (firmy.first(); !firmy.eof(); firmy.next())
        m_tracked.insert(firmy.value(QStringLiteral("IDCIS")).toLongLong());
}

QString CustomerCards::customerName() const
{
    // Both -1 (nothing read) and 0 (empty list) give an empty name.
    if (m_current <= 0)
        return {};
    return m_customers->value(QStringLiteral("NAME")).toString();
}

QString CustomerCards::customerText(const QString& field) const
{
    return m_current > 0 ? m_customers->value(field).toString().trimmed() : QString();
}

QString CustomerCards::customerAddress() const
{
    // For example, STREET "A", an empty ZIPCODE and CITY "B" give "A, B"; when all three are blank
    // the result is empty.
    return joinNonEmpty({customerText(QStringLiteral("STREET")),
                         joinNonEmpty({customerText(QStringLiteral("ZIPCODE")), customerText(QStringLiteral("CITY"))},
                                      QStringLiteral(" "))},
                        QStringLiteral(", "));
}

QString CustomerCards::joinNonEmpty(const QStringList& parts, const QString& separator)
{
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(separator);
}

bool CustomerCards::locateCustomer(int customer)
{
    // An inactive list is never searched; the method returns false instead.
    return m_customers->isActive() && m_customers->locate(kIntfirma, customer);
}

void CustomerCards::followCustomer(bool force)
{
    // This prevents re-entry while details are being read or the list is being repositioned.
    if (m_following)
        return;
    // An inactive or empty list gives customer 0.
    const int customer = hasRows(*m_customers) ? int(m_customers->value(kIntfirma).toLongLong()) : 0;
    if (customer == m_current && !force)
        return;
    QScopedValueRollback guard(m_following, true);
    // The edits of the customer shown so far are saved before the right-hand side is read again;
    // when that is refused, the list goes back to that customer with the edits kept.
    if (m_current > 0 && m_editState.isEditing() && !m_editState.save()) {
        // The list moves back inside the guard, so this locate does not start another follow;
        // m_current and the kept edits stay as they were.
        if (customer != m_current)
            m_customers->locate(kIntfirma, m_current);
        return;
    }
    // An unposted group row is dropped without a question, because the groups are not part of the
    // edit group.
    if (m_groups->isEditing())
        m_groups->cancel();
    m_current = customer;
    for (Query* q : {m_card.get(), m_visits.get(), m_turnover.get(), m_totals.get(), m_groups.get()})
        openDetail(*q);
    openLinkedFirm();
    // This is also emitted when a forced follow re-reads the same customer.
    Q_EMIT customerChanged();
}

void CustomerCards::openDetail(Query& q)
{
    q.close();
    q.setParam(kIntfirma, m_current, Query::ParamType::Integer);
    openWhole(q);
}

void CustomerCards::openLinkedFirm()
{
    // Once the link has failed, it stays off until open() runs again.
    if (!m_linkOpen)
        return;
    m_linkedFirm->close();
    // The value is taken from the customer row; it is empty when there is no customer, so no firm
    // matches.
    const QString firm = m_current > 0 ? m_customers->value(QStringLiteral("ZOLTINTFIRMA")).toString() : QString();
    m_linkedFirm->setParam(QStringLiteral("ZOLTINTFIRMA"), firm, Query::ParamType::String);
    try {
        openWhole(*m_linkedFirm);
    } catch (const EngineError&) {
        m_linkOpen = false;
        Prompter::current().error(zoltUnavailableMessage());
    }
}

void CustomerCards::setCustomerOrder(const QString& field)
{
    // The field goes into the SQL text unchanged.
    m_customerOrder = field;
    m_customers->setOrderLine(QStringLiteral("order by ") + field);
    reopenCustomers();
}

void CustomerCards::reopenCustomers()
{
    // The customer is remembered before reopening, because reopening puts the list back on its
    // first row.
    const int customer = m_current;
    {
        QScopedValueRollback guard(m_following, true);
        readTracked();
        m_customers->close();
        openWhole(*m_customers);
        // If the customer is no longer tracked, the locate fails and the list stays on its first
        // row; the forced follow then saves the old customer's edits and reads that first row.
        if (customer > 0)
            m_customers->locate(kIntfirma, customer);
    }
    followCustomer(true);
}

bool CustomerCards::hasCard()
{
    return hasRows(*m_card);
}

bool CustomerCards::newCard()
{
    // A card is created only for a current customer that has no card yet.
    if (m_current <= 0 || hasCard())
        return false;
    if (!Prompter::current().confirm(
            QStringLiteral("Založiť zákaznícku kartu pre ") + customerName() + QStringLiteral(" ?"), kCardCaption))
        return false;
    m_card->append();
    m_card->setValue(kIntfirma, m_current);
    // On a refusal, the inserted row is cancelled so no empty card remains in the grid.
    if (!postShown(*m_card)) {
        m_card->cancel();
        return false;
    }
    Q_EMIT cardChanged();
    return true;
}

bool CustomerCards::deleteCard()
{
    if (!hasCard())
        return false;
    if (!Prompter::current().confirm(
            QStringLiteral("Vymazať zákaznícku kartu pre ") + customerName() + QStringLiteral(" ?"), kCardCaption))
        return false;
    // A pending edit of the card is dropped before the record is removed.
    if (m_card->isEditing())
        m_card->cancel();
    if (!m_card->remove())
        return false;
    Q_EMIT cardChanged();
    return true;
}

bool CustomerCards::hasVisits()
{
    return hasRows(*m_visits);
}

void CustomerCards::newVisit()
{
    if (m_current <= 0)
        return;
    if (m_visits->isEditing() && !postShown(*m_visits))
        return;
    m_visits->append();
    Q_EMIT visitsChanged();
}

bool CustomerCards::deleteVisit()
{
    if (m_visits->state() == DataSet::State::Insert) {
        // A visit not stored yet only goes away.
        m_visits->cancel();
        Q_EMIT visitsChanged();
        return true;
    }
    if (!hasVisits())
        return false;
    if (m_visits->isEditing())
        m_visits->cancel();
    bool removed = false;
    // Only an EngineError is caught here. visitsChanged is emitted even when nothing was removed.
    try {
        removed = m_visits->remove();
    } catch (const EngineError& e) {
        Prompter::current().error(e.message());
    }
    Q_EMIT visitsChanged();
    return removed;
}

bool CustomerCards::visitToOpen(VisitKey& key)
{
    // Returns false for an inactive list, a missing current row or a row without a number.
    if (!m_visits->isActive() || m_visits->recNo() < 0 || m_visits->value(QStringLiteral("INTCIS")).isNull())
        return false;
    if (m_visits->isEditing() && !postShown(*m_visits))
        return false;
    key.customer = int(m_visits->value(kIntfirma).toLongLong());
    key.visit = int(m_visits->value(QStringLiteral("INTCIS")).toLongLong());
    return true;
}

void CustomerCards::setTurnoverOrder(const QString& field)
{
    // NMESIAC is calculated and cannot be sorted in SQL, so it maps to MESIAC. For example,
    // "nmesiac" gives "order by MESIAC", and "OBRAT" gives "order by OBRAT desc".
    const bool byMonth = field.compare(QLatin1String("NMESIAC"), Qt::CaseInsensitive) == 0 ||
                         field.compare(QLatin1String("MESIAC"), Qt::CaseInsensitive) == 0;
    m_turnoverOrder = byMonth ? QStringLiteral("MESIAC") : field;
    m_turnover->setOrderLine(byMonth ? QStringLiteral("order by MESIAC")
                                     : QStringLiteral("order by ") + field + QStringLiteral(" desc"));
    openWhole(*m_turnover);
}

std::unique_ptr<Query> CustomerCards::monthsByNumber()
{
    // This separate query keeps month order for the chart whatever order the grid uses.
    auto q = std::make_unique<Query>(
        m_stockPath, QStringLiteral("select * from SumZakaz.db where (INTFIRMA=:INTFIRMA)\norder by MESIAC"));
    q->setParam(kIntfirma, m_current, Query::ParamType::Integer);
    openWhole(*q);
    return q;
}

void CustomerCards::addGroup()
{
    if (m_current <= 0)
        return;
    // A pending membership row is dropped before a new one is appended.
    if (m_groups->isEditing())
        m_groups->cancel();
    m_groups->append();
}

bool CustomerCards::chooseGroup(int code)
{
    if (m_current <= 0)
        return false;
    // When no row is being edited, the current membership row is edited if there is one, so its
    // SKUPINA is overwritten; otherwise a new row is appended.
    if (!m_groups->isEditing()) {
        if (hasRows(*m_groups))
            m_groups->edit();
        else
            m_groups->append();
    }
    m_groups->setValue(QStringLiteral("SKUPINA"), code);
    return postShown(*m_groups);
}

void CustomerCards::removeGroup()
{
    // A pending edit is cancelled instead of deleted; only a row that is not being edited is
    // removed.
    if (m_groups->isEditing()) {
        m_groups->cancel();
        return;
    }
    if (!hasRows(*m_groups))
        return;
    try {
        m_groups->remove();
    } catch (const EngineError& e) {
        Prompter::current().error(e.message());
    }
}

std::unique_ptr<Query> CustomerCards::firmList()
{
    // The list is returned unopened when there is no link or the read fails.
    auto list = std::make_unique<Query>(m_zoltYearPath, QStringLiteral("select * from Ufirmy.dbf\norder by INTFIRMA"));
    list->setObjectName(QStringLiteral("ZoltFirmy"));
    if (!linkAvailable())
        return list;
    try {
        openWhole(*list);
    } catch (const EngineError&) {
        Prompter::current().error(zoltUnavailableMessage());
        return list;
    }
    // The cursor moves to the first firm with the customer's trimmed ICO, if it has one.
    const QString ico = m_current > 0 ? m_customers->value(QStringLiteral("ICO")).toString().trimmed() : QString();
    if (!ico.isEmpty())
        list->locate(QStringLiteral("ICO"), ico);
    return list;
}

void CustomerCards::setFirmOrder(Query& list, const QString& field)
{
    // The current firm's INTFIRMA is kept so the cursor can return to it after re-ordering.
    const QVariant firm = list.isActive() && !list.isEmpty() ? list.value(kIntfirma) : QVariant();
    list.setOrderLine(QStringLiteral("order by ") + field + QStringLiteral(" asc"));
    openWhole(list);
    if (!firm.isNull())
        list.locate(kIntfirma, firm);
}

bool CustomerCards::linkFirm(const QString& firm)
{
    if (m_current <= 0)
        return false;
    // The customer list query is not live, so ZOLTINTFIRMA is written through a separate table
    // keyed by INTFIRMA.
    Table zakazn(m_databasePath, QStringLiteral("Zakazn.db"));
    zakazn.setIndexFieldNames(kIntfirma);
    try {
        zakazn.open();
        if (!zakazn.findKey({m_current}))
            return false;
        zakazn.edit();
        // A blank firm is stored as null, which unlinks the customer.
        zakazn.setValue(QStringLiteral("ZOLTINTFIRMA"), firm.trimmed().isEmpty() ? QVariant() : QVariant(firm));
        if (!postShown(zakazn))
            return false;
    } catch (const EngineError& e) {
        Prompter::current().error(e.message());
        return false;
    }
    // The table is closed before the list reads Zakazn.db again. The forced follow in
    // reopenCustomers then reads the linked firm with the new value.
    zakazn.close();
    reopenCustomers();
    return true;
}
