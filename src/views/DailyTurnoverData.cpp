/*
 * Builds the five queries of the daily turnover browser from fixed statements, each with the
 * database directory put in, then adds lookup fields and one calculated field to four of them. A
 * fixed table of rules decides how a click on a column title orders a set. The constructor fills
 * in the directory before any query exists. open touches only the days, and setOpen handles the
 * others. setOrder rewrites a set's order line and runs it again when it was open. Lookups come
 * from a given data module or from one owned here.
 */
#include "DailyTurnoverData.h"

#include "DatabasePathSql.h"
#include "app/TRukApplication.h"
#include "data/TDM.h"
#include "engine/Table.h"

namespace {

using Set = DailyTurnoverData::Set;
using Order = DailyTurnoverData::Order;

// The statements in the order of the sets. Every sum starts from 1.0 * so that a sum that happens
// to be whole in the first row does not type the column as an integer. "%s" stands for the
// database directory.
const char* const kStatements[] = {
    // Customers
    "select a.INTFIRMA, 1.0 * sum(a.CENA) as OBRATSP\n"
    "from Pohyby.db a, \"%sZakazn.db\" b\n"
    "where (a.INTFIRMA=b.INTFIRMA)\n"
    "group by INTFIRMA",
    // Goods
    "select a.INTTOVAR, b.FULLNAME, 1.0 * sum(a.CENA) as OBRATSP, 1.0 * sum(a.MNOZSTVO) as MNSP\n"
    "from Pohyby.db a, Tovary.db b\n"
    "where (a.INTTOVAR=b.REF)\n"
    "group by a.INTTOVAR, b.FULLNAME",
    // Customer groups
    "select b.SKUPINA, 1.0 * sum(a.CENA) as OBRATSP\n"
    "from Pohyby.db a, \"%sZakSkup.db\" b\n"
    "where (a.INTFIRMA=b.INTFIRMA)\n"
    "group by b.SKUPINA",
    // Goods groups: the turnover first, as the result's fields go
    "select 1.0 * sum(a.CENA) as OBRATSP, b.SKUPINA\n"
    "from Pohyby.db a, TovSkup.db b\n"
    "where (a.INTTOVAR=b.INTTOVAR)\n"
    "group by b.SKUPINA",
    // Days
    "select DATUM,  1.0 * sum(CENA) as CENASP\n"
    "from Pohyby.db\n"
    "\n"
    "group by DATUM \n"
    "order by DATUM",
};

// Object names of the sets, indexed like kStatements and the Set enum; all three must keep the
// same order.
const char* const kNames[] = {"Zakaznici", "Tovary", "ZakSkup", "TovSkup", "DObraty"};

// One row of the ordering table: a click on `field`'s title in `set` orders it this way.
struct OrderRule
{
    Set set;
    const char* field;
    Order order;
};

// Names and codes ascending, amounts descending, and the goods' names descending too; any other
// title does not order.
const OrderRule kOrders[] = {
    {Set::Days, "DATUM", Order::Ascending},
    {Set::Days, "CENASP", Order::Descending},
    {Set::Customers, "INTFIRMA", Order::Ascending},
    {Set::Customers, "OBRATSP", Order::Descending},
    {Set::Goods, "INTTOVAR", Order::Ascending},
    {Set::Goods, "FULLNAME", Order::Descending},
    {Set::Goods, "OBRATSP", Order::Descending},
    {Set::CustomerGroups, "SKUPINA", Order::Ascending},
    {Set::CustomerGroups, "OBRATSP", Order::Descending},
    {Set::GoodsGroups, "SKUPINA", Order::Ascending},
    {Set::GoodsGroups, "OBRATSP", Order::Descending},
};

} // namespace

// Each statement goes through DatabasePathSql::withDirectory before its query is made, so a
// directory that cannot stand in SQL raises before any set can be used.
DailyTurnoverData::DailyTurnoverData(const TRukApplication& app, TDM* lookups) : m_lookups(lookups)
{
    for (int i = 0; i < SetCount; ++i) {
        m_sets[i] = std::make_unique<Query>(
            app.getStockPath(), DatabasePathSql::withDirectory(QString::fromUtf8(kStatements[i]), app.databasePath()));
        m_sets[i]->setObjectName(QString::fromLatin1(kNames[i]));
    }
    // The days' statement already ends with order by DATUM, so the days start out recorded as
    // ordered by it; the other sets start with an empty order field.
    m_orderField[Days] = QStringLiteral("DATUM");
    // Without a given module one is made and owned here. m_ownLookups is declared before m_sets,
    // so it is destroyed after the queries that use it.
    if (!m_lookups) {
        m_ownLookups = std::make_unique<TDM>(app);
        m_lookups = m_ownLookups.get();
    }

    // Key lists for the lookup fields below: first the set's own key, then the key of the
    // looked-up table, and the last argument is the field that is fetched.
    const QStringList intfirma{QStringLiteral("INTFIRMA")};
    const QStringList inttovar{QStringLiteral("INTTOVAR")};
    const QStringList ref{QStringLiteral("REF")};
    const QStringList skupina{QStringLiteral("SKUPINA")};
    const QStringList kod{QStringLiteral("KOD")};
    set(Customers).addLookupField({QStringLiteral("FIRMA"), FieldType::Text, 34}, intfirma, &m_lookups->zakazn(),
                                  intfirma, QStringLiteral("NAME"));

    Query& goods = set(Goods);
    goods.addLookupField({QStringLiteral("JEDN"), FieldType::Text, 5}, inttovar, &m_lookups->tovary(), ref,
                         QStringLiteral("UNIT"));
    goods.addLookupField({QStringLiteral("HMOTN"), FieldType::Float}, inttovar, &m_lookups->tovary(), ref,
                         QStringLiteral("HMOTNOST"));
    goods.addCalculatedField({QStringLiteral("HMOTNOST"), FieldType::Float});
    // Runs per row; for example MNSP 12 with HMOTN 0.5 gives HMOTNOST 6.
    goods.setOnCalcFields([](DataSet& d) {
        // A goods item without a unit weight weighs nothing.
        d.setValue(QStringLiteral("HMOTNOST"),
                   d.value(QStringLiteral("MNSP")).toDouble() * d.value(QStringLiteral("HMOTN")).toDouble());
    });

    set(CustomerGroups)
        .addLookupField({QStringLiteral("NSKUPINA"), FieldType::Text, 30}, skupina, &m_lookups->cSkZak(), kod,
                        QStringLiteral("NAZOV"));
    set(GoodsGroups)
        .addLookupField({QStringLiteral("NSKUPINA"), FieldType::Text, 30}, skupina, &m_lookups->cSkTov(), kod,
                        QStringLiteral("NAZOV"));
}

// Closes every set before the queries and an owned module are destroyed.
DailyTurnoverData::~DailyTurnoverData()
{
    close();
}

// Only the days open here; the other four wait for setOpen.
void DailyTurnoverData::open()
{
    set(Days).open();
}

void DailyTurnoverData::close()
{
    for (auto& q : m_sets)
        q->close();
}

void DailyTurnoverData::setOpen(Set which, bool open)
{
    open ? set(which).open() : set(which).close();
}

// Linear search of kOrders with a case-insensitive match. For example (Goods, "fullname") gives
// Descending, while (Days, "FULLNAME") matches no rule and gives None.
DailyTurnoverData::Order DailyTurnoverData::orderOf(Set which, const QString& field)
{
    for (const OrderRule& rule : kOrders)
        if (rule.set == which && field.compare(QLatin1String(rule.field), Qt::CaseInsensitive) == 0)
            return rule.order;
    return Order::None;
}

bool DailyTurnoverData::setOrder(Set which, const QString& field)
{
    const Order order = orderOf(which, field);
    if (order == Order::None)
        return false;
    // Stored and written upper-cased, so orderField reports, for example, "OBRATSP" whatever case
    // the title used.
    const QString name = field.toUpper();
    Query& q = set(which);
    // Taken before the order line changes; only a set that was active is run again, and a closed
    // one keeps the new order for its next opening.
    const bool wasOpen = q.isActive();
    q.setOrderLine(QStringLiteral("order by ") + name +
                   (order == Order::Descending ? QStringLiteral(" desc") : QString()));
    // Recorded before the re-run, so the new order field stands even when open raises.
    m_orderField[which] = name;
    if (wasOpen)
        q.open();
    return true;
}
