/*
 * Holds the queries of the goods window: the editable goods list, the customer names used as a
 * lookup, and the detail queries of the current item, each of which takes the item's REF as its
 * :REF parameter. Scrolls and data changes of the list call followItem, which hands the new key to
 * the group membership and re-opens each detail page whose check box is on while the details are
 * shown. Which queries a page uses depends on the daily mode read at open. Costs are snapshotted
 * on entering edit and compared after the post to set the costs-changed flag, which queryClose
 * uses to offer the profit recomputation.
 */
#include "GoodsData.h"

#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "engine/EngineError.h"
#include "transfer/TDMY.h"
#include "views/MonthlyTurnoverData.h"

namespace {

// Both the key field of the goods list and the parameter name of the detail queries.
const QString kRef = QStringLiteral("REF");

// The condition line of the customer turnover from the movements.
constexpr int kWhereLine = 1;

} // namespace

GoodsData::GoodsData(TRukApplication& app, QObject* parent)
    : QObject(parent), m_app(app), m_goods(app.getStockPath(), QStringLiteral("select * from Tovary.db\norder by REF")),
      m_customers(app.databasePath(), QStringLiteral("select INTFIRMA, NAME from Zakazn.db")),
      m_customerMoves(app.getStockPath(), QStringLiteral("select INTFIRMA, sum(MNOZSTVO) as MNSP,sum(CENA) as CENASP "
                                                         "from Pohyby.db\n"
                                                         "where (INTTOVAR=:REF)\n"
                                                         "group by INTFIRMA\n"
                                                         "order by INTFIRMA")),
      m_movements(app.getStockPath(), QStringLiteral("select * from Pohyby.db where (INTTOVAR=:REF)\n"
                                                     "order by INTFIRMA")),
      m_customerSums(app.getStockPath(),
                     QStringLiteral("select sum(a.OBRAT) as OBRATSP, sum(a.ZISK) as ZISKSP,sum(a.HMOTNOST) as HMSP,"
                                    "sum(a.MNOZSTVO) as MNSP,a.INTFIRMA from SUMAR.db a\n"
                                    "where (a.INTTOVAR=:REF)\n"
                                    "group by a.INTFIRMA\n"
                                    "order by a.INTFIRMA")),
      m_months(app.getStockPath(), QStringLiteral("select * from SUMTOVAR.DB where (INTTOVAR = :REF )")),
      m_monthTotals(app.getStockPath(),
                    QStringLiteral("select sum(OBRAT) as SOBRAT, sum(ZISK) as SZISK, sum(HMOTNOST) as SHMOTNOST, "
                                   "sum(MNOZSTVO) as MNSP from SUMTOVAR.DB where (INTTOVAR = :REF )")),
      m_chartMonths(app.getStockPath(), QStringLiteral("select MESIAC, OBRAT, ZISK, HMOTNOST from SUMTOVAR.DB "
                                                       "where (INTTOVAR = :REF )\norder by MESIAC")),
      m_groups(app.getStockPath(), QStringLiteral("TovSkup.db"), app.databasePath(), 0)
{
    m_goods.setObjectName(QStringLiteral("Tovary"));
    // The goods list is the one query here that requests a live result, so edited costs can be
    // posted.
    m_goods.setRequestLive(true);
    m_customerMoves.setObjectName(QStringLiteral("ZakObraty"));
    m_movements.setObjectName(QStringLiteral("Pohyby"));
    m_customerSums.setObjectName(QStringLiteral("ZakSumar"));
    m_months.setObjectName(QStringLiteral("Mesiace"));
    m_monthTotals.setObjectName(QStringLiteral("MesiaceSpolu"));
    m_chartMonths.setObjectName(QStringLiteral("Graf"));

    // Goods come from the warehouse: no new item is made here (it would have no card number).
    m_goods.setOnNewRecord([](DataSet&) {
        // Throwing from the new-record hook refuses any insert into the list.
        throw EngineError(QStringLiteral("Tovary sa preberajú zo skladu; nový tovar sa tu nepridáva."));
    });
    // A posted change of a cost sets the production-costs-changed flag.
    connect(&m_goods, &DataSet::stateChanged, this, [this] {
        // Only the switch into Edit takes the snapshot. PRICE and PRICE1 to PRICE12 are 13 values,
        // indexed 0 to 12 as in costField.
        if (m_goods.state() != DataSet::State::Edit)
            return;
        m_costsBefore.clear();
        for (int m = 0; m <= 12; ++m)
            m_costsBefore << m_goods.value(costField(m));
    });
    m_goods.setAfterPost([this](DataSet& d) {
        // The size bound keeps a post that had no snapshot from indexing past it. The first
        // differing month sets the flag, emits the signal once and stops the loop.
        for (int m = 0; m <= 12 && m < m_costsBefore.size(); ++m)
            if (d.value(costField(m)) != m_costsBefore[m]) {
                m_costsChanged = true;
                Q_EMIT costsChangedSet();
                break;
            }
        // Clearing the snapshot means a later post with no new edit compares nothing.
        m_costsBefore.clear();
    });
    // Both signals lead to followItem, which returns early while the key is unchanged, so repeated
    // signals reopen nothing.
    connect(&m_goods, &DataSet::scrolled, this, &GoodsData::followItem);
    connect(&m_goods, &DataSet::dataChanged, this, &GoodsData::followItem);

    const FieldDef name{QStringLiteral("NAME"), FieldType::Text, 34};
    // The three per-customer queries share one NAME lookup from m_customers, matched on INTFIRMA.
    for (Query* q : {&m_customerMoves, &m_movements, &m_customerSums})
        q->addLookupField(name, {QStringLiteral("INTFIRMA")}, &m_customers, {QStringLiteral("INTFIRMA")},
                          QStringLiteral("NAME"));
    m_movements.addCalculatedField({QStringLiteral("ZISK"), FieldType::Money});
    // ZISK is filled for each movement record by computeProfit, under the rules read at open.
    m_movements.setOnCalcFields([this](DataSet& d) { computeProfit(d); });
    m_months.addCalculatedField({QStringLiteral("NMESIAC"), FieldType::Text, 12});
    m_months.setOnCalcFields([](DataSet& d) {
        const QVariant month = d.value(QStringLiteral("MESIAC"));
        // A null MESIAC gives an empty name instead of a lookup of month 0.
        d.setValue(QStringLiteral("NMESIAC"),
                   month.isNull() ? QString() : MonthlyTurnoverData::monthName(month.toInt()));
    });
}

GoodsData::~GoodsData()
{
    // Every query is closed in the same order as an explicit close: pages, membership, list, then
    // the lookup source.
    close();
}

void GoodsData::open()
{
    // The mode and profit rules are read only here, so a change in the application takes effect at
    // the next open.
    m_detailMode = m_app.detailMode();
    m_realProfit = m_app.realProfit();
    m_salesman = m_app.salesman();
    m_costsChanged = false;
    m_customers.open();
    m_customers.recordCount(); // read to the end: no open statement keeps the customers locked
    m_goods.open();
    // An empty list gives a null item, which the membership treats as no item.
    m_item = m_goods.isEmpty() ? QVariant() : m_goods.value(kRef);
    m_groups.setItem(m_item);
    // The detail pages are not opened here, only the membership.
    if (m_detailShown)
        m_groups.open();
}

void GoodsData::close()
{
    // The detail pages close first, then the membership, the list, and last the customer names
    // that the details look up.
    for (int p = 0; p < PageCount; ++p)
        closePage(Page(p));
    m_groups.close();
    m_goods.close();
    m_customers.close();
}

// Upper-casing makes the match case-insensitive. For example, "price3" becomes PRICE3 and orders
// descending.
GoodsData::Order GoodsData::orderOf(const QString& field)
{
    const QString f = field.toUpper();
    for (const char* name : {"REF", "FULLNAME", "SHORTNAME", "UNIT", "VATPERC"})
        if (f == QLatin1String(name))
            return Order::Ascending;
    if (f == QLatin1String("HMOTNOST"))
        return Order::Descending;
    // Months 0 to 12 cover PRICE and PRICE1 to PRICE12.
    for (int m = 0; m <= 12; ++m)
        if (f == costField(m))
            return Order::Descending;
    return Order::None;
}

QString GoodsData::costField(int month)
{
    return month == 0 ? QStringLiteral("PRICE") : QStringLiteral("PRICE%1").arg(month);
}

bool GoodsData::setOrder(const QString& field)
{
    const Order order = orderOf(field);
    // Only a field accepted by orderOf reaches the order line, so the spliced text is always one
    // of the fixed names.
    if (order == Order::None)
        throw EngineError(QStringLiteral("Podľa poľa %1 sa tovary nezoraďujú.").arg(field));
    // A refused post leaves the order and m_orderField unchanged.
    if (m_goods.isEditing() && !m_goods.post())
        return false;
    m_goods.setOrderLine(QStringLiteral("order by ") + field.toUpper() +
                         (order == Order::Descending ? QStringLiteral(" desc") : QStringLiteral(" asc")));
    // Re-opening applies the new order line. m_orderField is updated only after open returns.
    m_goods.open();
    m_orderField = field.toUpper();
    return true;
}

void GoodsData::followItem()
{
    // A record being inserted has no key yet, and an inactive list has nothing to follow.
    if (!m_goods.isActive() || m_goods.state() == DataSet::State::Insert)
        return;
    const QVariant item = m_goods.isEmpty() ? QVariant() : m_goods.value(kRef);
    if (item == m_item)
        return;
    m_item = item;
    m_groups.setItem(item);
    // The loop stops before Groups, because the membership already got the key through setItem.
    // Only the turnover pages are re-opened here.
    for (int p = 0; p < Groups; ++p)
        if (m_pageOn[p] && m_detailShown)
            openPage(Page(p));
}

QList<Query*> GoodsData::pageQueries(Page page)
{
    switch (page) {
    case CustomerTurnover:
        return {&customerTurnover()};
    case Turnover:
        // The daily mode uses one query on this page; the monthly mode uses three, all with the
        // same item parameter.
        return m_detailMode ? QList<Query*>{&m_movements} : QList<Query*>{&m_months, &m_monthTotals, &m_chartMonths};
    default:
        // Groups has no queries of its own, because m_groups handles it.
        return {};
    }
}

void GoodsData::openPage(Page page)
{
    if (page == Groups) {
        m_groups.open();
        return;
    }
    for (Query* q : pageQueries(page)) {
        // Each query is closed before its parameters change, so opening it reads the new item.
        q->close();
        q->setParam(kRef, m_item, Query::ParamType::Integer);
        // Date parameters are set only on the customer movements, and only for valid dates. This
        // matches the where line that setDateFilter builds.
        if (q == &m_customerMoves) {
            if (m_from.isValid())
                q->setParam(QStringLiteral("DATUMOD"), m_from, Query::ParamType::Date);
            if (m_to.isValid())
                q->setParam(QStringLiteral("DATUMDO"), m_to, Query::ParamType::Date);
        }
        q->open();
        q->recordCount(); // read to the end: no open statement keeps the movements locked
    }
}

void GoodsData::closePage(Page page)
{
    if (page == Groups)
        return; // the membership follows the detail area, not its check box
    for (Query* q : pageQueries(page))
        q->close();
}

void GoodsData::setDetailShown(bool shown)
{
    // Setting the same state again does nothing.
    if (shown == m_detailShown)
        return;
    m_detailShown = shown;
    if (!shown) {
        for (int p = 0; p < PageCount; ++p)
            closePage(Page(p));
        // A pending membership row is dropped, not posted, when the details are hidden.
        if (m_groups.rows().isActive() && m_groups.rows().isEditing())
            m_groups.rows().cancel();
        m_groups.close();
        return;
    }
    // The membership is set to the current item and opened first, then each turnover page whose
    // check box is on.
    m_groups.setItem(m_item);
    m_groups.open();
    for (int p = 0; p < Groups; ++p)
        if (m_pageOn[p])
            openPage(Page(p));
}

void GoodsData::setPageOn(Page page, bool on)
{
    // The check box state is kept even while hidden, so setDetailShown opens the page later.
    m_pageOn[page] = on;
    if (!m_detailShown)
        return;
    if (on)
        openPage(page);
    else
        closePage(page);
}

void GoodsData::setDateFilter(const QDate& from, const QDate& to)
{
    m_from = from;
    m_to = to;
    // For example, with only a valid start date the line is "where (INTTOVAR=:REF) and (DATUM >=
    // :DATUMOD)".
    QString where = QStringLiteral("where (INTTOVAR=:REF)");
    if (from.isValid())
        where += QStringLiteral(" and (DATUM >= :DATUMOD)");
    if (to.isValid())
        where += QStringLiteral(" and (DATUM <= :DATUMDO)");
    m_customerMoves.sql()[kWhereLine] = where;
    // The old parameters are cleared because the set of placeholders may change; openPage sets
    // them again.
    m_customerMoves.clearParams();
    // Only the daily mode reads m_customerMoves, so only then is the page re-opened.
    if (m_detailMode && m_pageOn[CustomerTurnover] && m_detailShown)
        openPage(CustomerTurnover);
}

void GoodsData::setDetailOrder(Query& query, const QString& field, bool descending)
{
    // NMESIAC is a calculated name, so ordering uses the month number. Ordering "by name"
    // therefore gives calendar order.
    const QString f =
        field.compare(QLatin1String("NMESIAC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("MESIAC") : field;
    // Ascending is the default, so no suffix is added for it.
    query.setOrderLine(QStringLiteral("order by ") + f + (descending ? QStringLiteral(" desc") : QString()));
    query.open();
}

void GoodsData::computeProfit(DataSet& d)
{
    const QString profit = QStringLiteral("ZISK");
    // The rules apply in order: the stored PROFIT, then zero for a salesman, then the computed
    // value.
    if (m_realProfit) {
        d.setValue(profit, d.value(QStringLiteral("PROFIT")));
        return;
    }
    if (m_salesman) {
        d.setValue(profit, 0.0);
        return;
    }
    // Quantity × (unit price − the item's production cost of the movement's month).
    const QDate date = d.value(QStringLiteral("DATUM")).toDate();
    // The cost comes from the goods list's current record, in the column chosen by the movement's
    // month (for example, a March date reads PRICE3). An invalid date or an empty list gives a
    // default Money.
    const Money cost = date.isValid() && m_goods.isActive() && !m_goods.isEmpty()
                           ? Money::fromDouble(m_goods.value(costField(date.month())).toDouble())
                           : Money();
    const Money unitPrice = Money::fromDouble(d.value(QStringLiteral("Unitprice")).toDouble());
    // For example, a unit price of 12.50, a cost of 10.00 and a quantity of 4 give a ZISK of
    // 10.00.
    d.setValue(profit, ((unitPrice - cost) * d.value(QStringLiteral("MNOZSTVO")).toDouble()).toDouble());
}

bool GoodsData::fillCosts(int targetMonth, int sourceMonth)
{
    // An out-of-range month returns false before the list is touched.
    if (targetMonth < 1 || targetMonth > 12 || sourceMonth < 0 || sourceMonth > 12)
        return false;
    if (m_goods.isEditing() && !m_goods.post())
        return false;
    // The key is kept so the re-opened list can return to the same item.
    const QVariant current = m_item;
    // The list stays closed during the update and is re-opened afterwards, so it shows the filled
    // costs.
    m_goods.close();
    try {
        fillCostsIn(m_app.getStockPath(), targetMonth, sourceMonth);
    } catch (...) {
        // On failure the list is re-opened, the flag is left as it was, and the error passes on.
        m_goods.open();
        throw;
    }
    m_goods.open();
    // A null key (an empty list) skips the locate.
    if (!current.isNull())
        m_goods.locate(kRef, current);
    m_costsChanged = true;
    Q_EMIT costsChangedSet();
    return true;
}

void GoodsData::fillCostsIn(const QString& stockPath, int targetMonth, int sourceMonth)
{
    // The static entry checks the months again, because it can be called without fillCosts.
    if (targetMonth < 1 || targetMonth > 12)
        throw TVaxolException(QStringLiteral("Mesiac %1 nie je mesiac od 1 do 12.").arg(targetMonth));
    if (sourceMonth < 0 || sourceMonth > 12)
        throw TVaxolException(QStringLiteral("Mesiac %1 nie je mesiac od 1 do 12.").arg(sourceMonth));
    // Both field names come from the month numbers checked above, never from the caller's text.
    Query fill(stockPath,
               QStringLiteral("update Tovary.db set %1 = %2").arg(costField(targetMonth), costField(sourceMonth)));
    fill.execSql();
}

void GoodsData::recalcProfitOf(TRukApplication& app)
{
    // The progress window runs over the range 0 to 1 while the recomputation is under way.
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Prepočet zisku"), QStringLiteral("Prebieha prepočet zisku z výrobných nákladov ..."),
                   0, 1);
    try {
        TDMY transfer(app);
        transfer.recalcProfitFromCosts();
    } catch (...) {
        // The window is closed as unfinished before the error passes on.
        progress.closeUnfinished();
        throw;
    }
    progress.finish();
}

bool GoodsData::recalcProfit()
{
    // No query of this window reads the movements while they are rewritten.
    for (int p = 0; p < Groups; ++p)
        closePage(Page(p));
    try {
        recalcProfitOf(m_app);
    } catch (const std::runtime_error& e) {
        // Only std::runtime_error is caught here. The message is shown and the flag stays set.
        Prompter::current().error(TDMY::errorMessage(e));
        return false;
    }
    // The flag is cleared only after a recomputation that succeeded.
    m_costsChanged = false;
    return true;
}

bool GoodsData::queryClose()
{
    try {
        // An EngineError raised by the post keeps the window open, the same as a refused post.
        if (m_goods.isActive() && m_goods.isEditing() && !m_goods.post())
            return false;
    } catch (const EngineError& e) {
        Prompter::current().error(e.message());
        return false;
    }
    // A membership row without its group is nothing to keep.
    if (m_groups.rows().isActive() && m_groups.rows().isEditing())
        m_groups.rows().cancel();
    // The window closes whether or not the recomputation succeeds.
    if (m_costsChanged &&
        Prompter::current().confirm(QStringLiteral("Boli urobené zmeny vo výrobných cenách. Je potrebné prepočítať "
                                                   "zisk.\nMôže sa prepočet spraviť teraz?")))
        recalcProfit();
    return true;
}
