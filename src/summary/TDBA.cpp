/*
 * Rebuilds the monthly and weekly summary tables of one store-and-year directory. buildSummaries
 * copies the settings from the application, then runs the monthly and the weekly part. Each part
 * is wrapped so that its failure is reported and the other part still runs. Each part first loads
 * per-goods monthly costs (only when real profit is off). It then fills Sumar or WklSumar from the
 * movements, one period query per month or ISO week. Finally it derives the goods and customer
 * tables from that summary with one grouped query each. Every target is written through a
 * TableAppender started emptied and committed at its end.
 */
#include "TDBA.h"

#include "app/IniFile.h"
#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableAppender.h"
#include "engine/TableFile.h"

namespace {

// The monthly turnover browser adds up SUMAR's turnover, profit and weight per month and for the
// year; this index holds exactly those fields in month order, so it reads them without the rows
// and without sorting. It is not one of the catalogue's indexes: the monthly run adds it where it
// is missing; afterwards it is rebuilt with the table's other indexes each time SUMAR is filled.
IndexDef monthTotalsIndex()
{
    return {QStringLiteral("MESIACSUM"),
            {QStringLiteral("MESIAC"), QStringLiteral("OBRAT"), QStringLiteral("ZISK"), QStringLiteral("HMOTNOST")}};
}

} // namespace

TDBA::TDBA(const TRukApplication& app) : m_app(app) {}

QStringList TDBA::periodQueryLines()
{
    // Movements are grouped per goods item and customer within the half-open range DATUM1 ≤ DATUM
    // ‹ DATUM2, so adjacent periods never count a day twice.
    return {QStringLiteral("select INTTOVAR,INTFIRMA,sum(MNOZSTVO) as MNOZSP,sum(CENA) as CENASP,SUM(Profit) AS "
                           "Profit,SUM(Vaha) AS VAHA"),
            QStringLiteral("from pohyby.db"), QStringLiteral("where (DATUM>=:DATUM1) and (DATUM<:DATUM2)"),
            QStringLiteral("group by INTTOVAR,INTFIRMA")};
}

QStringList TDBA::goodsQueryLines()
{
    // The list always has four slots: select, from, where and group by. fillFromSummary fills the
    // two empty slots and rewrites the first and last by position.
    return {QStringLiteral("select INTTOVAR,sum(MNOZSTVO) as MNOZSP,sum(OBRAT) as OBRATSP,sum(ZISK) as ZISKSP, "
                           "sum(HMOTNOST) as HMOTNSP"),
            QString(), QString(), QStringLiteral("group by INTTOVAR")};
}

QStringList TDBA::customerQueryLines()
{
    return {QStringLiteral("select INTFIRMA,sum(OBRAT) as OBRATSP,sum(ZISK) as ZISKSP, sum(HMOTNOST) as HMOTNSP"),
            QString(), QString(), QStringLiteral("group by INTFIRMA")};
}

int TDBA::isoWeeksInYear(int year)
{
    // 28 December always falls in the last ISO week of its year, so that week's number is the
    // count. For example, 2020 gives 53 and 2021 gives 52.
    return QDate(year, 12, 28).weekNumber();
}

QDate TDBA::isoWeekMonday(int year, int week)
{
    const QDate jan4(year, 1, 4);
    // 4 January is always in ISO week 1, so stepping back to its Monday gives week 1's start. In
    // 2020, 4 January is a Saturday (day 6), so week 1 starts on 30 December 2019. In 2021, week
    // 10 starts on 4 January plus 63 days, which is 8 March.
    return jan4.addDays(-(jan4.dayOfWeek() - 1) + 7 * (week - 1));
}

QDate TDBA::periodStart(Period period, int number) const
{
    // The number is a month from 1 to 12 or an ISO week of m_year.
    return period == Period::Month ? QDate(m_year, number, 1) : isoWeekMonday(m_year, number);
}

bool TDBA::buildSummaries()
{
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Vytváranie mesačných a týždenných sumárov"),
                   QStringLiteral("Prebieha tvorba mesačných tabuliek ..."), 1, 39);
    // The profit mode, salesman flag, directory and year are read once, so both parts use the same
    // settings.
    m_realProfit = m_app.realProfit();
    m_salesman = m_app.salesman();
    m_directory = m_app.getStockPath();
    m_year = m_app.getYearNumber();
    progress.step();

    // Each part reports its own failure; the weekly part runs also after a monthly failure.
    const auto part = [](void (TDBA::*build)(), TDBA* self, const QString& failure) {
        // Only exceptions derived from std::runtime_error are caught. The message is the part's
        // text, plus a new line and the cause when what() is non-empty.
        try {
            (self->*build)();
            return true;
        } catch (const std::runtime_error& e) {
            const QString cause = QString::fromStdString(e.what());
            Prompter::current().error(failure + (cause.isEmpty() ? QString() : QStringLiteral("\n") + cause));
            return false;
        }
    };
    const bool monthly = part(&TDBA::buildMonthly, this, QStringLiteral("Chyba pri mesačnom sumarizovaní!"));

    progress.setText(QStringLiteral("Prebieha tvorba týždenných tabuliek ..."));
    progress.setMaximum(158);
    progress.setPosition(1);
    const bool weekly = part(&TDBA::buildWeekly, this, QStringLiteral("Chyba pri týždennom sumarizovaní!"));
    progress.finish();
    // True only when both parts succeeded.
    return monthly && weekly;
}

void TDBA::buildMonthly()
{
    // Costs must be loaded before fillFromMovements, because profit() reads them. They are dropped
    // once the part ends.
    loadCosts();
    fillFromMovements(Period::Month, 12);
    // The month totals of the browser: rebuilt with the rows from then on.
    const QString sumar = TableFile::resolve(m_directory, QStringLiteral("Sumar.db"));
    // The index is added after Sumar has been committed, and only when the table lacks it.
    if (!TableFile::indexes(sumar).contains(monthTotalsIndex()))
        TableFile::createIndex(sumar, monthTotalsIndex());
    // First the goods table, then the customer table. Both read the Sumar just committed.
    fillFromSummary(Period::Month, 12, true);
    fillFromSummary(Period::Month, 12, false);
    m_costs.clear();
    Progress::current().step();
}

void TDBA::buildWeekly()
{
    loadCosts();
    // Years outside this range abort the weekly part with an EngineError before WklSumar is
    // touched.
    if (m_year < 1901 || m_year > 2099)
        throw EngineError(QStringLiteral("Rok %1 je mimo rozsahu týždenných sumárov.").arg(m_year));
    const int weeks = isoWeeksInYear(m_year);
    fillFromMovements(Period::Week, weeks);
    fillFromSummary(Period::Week, weeks, true);
    fillFromSummary(Period::Week, weeks, false);
    m_costs.clear();
    Progress::current().step();
}

void TDBA::loadCosts()
{
    // In real-profit mode the movements' stored profit is used, so Tovary is not read and the map
    // stays empty.
    m_costs.clear();
    if (m_realProfit)
        return;
    Table goods(m_directory, QStringLiteral("Tovary.db"));
    goods.setReadOnly(true);
    goods.open();
    const int ref = goods.field(QStringLiteral("REF")).index();
    QList<int> prices;
    // Field positions for PRICE1 to PRICE12 are resolved once and reused for every row.
    for (int m = 1; m <= 12; ++m)
        prices << goods.field(QStringLiteral("PRICE%1").arg(m)).index();
    for (goods.first(); !goods.eof(); goods.next()) {
        Costs c;
        for (int m = 0; m < 12; ++m)
            c.price[size_t(m)] = goods.fieldValue(prices[m]).toDouble();
        // Rows are keyed by REF as an integer. A repeated REF keeps the last row's prices.
        m_costs.insert(goods.fieldValue(ref).toLongLong(), c);
    }
}

Money TDBA::profit(qint64 goods, int month, double turnover, double quantity, double storedProfit) const
{
    // The profit rules are: salesman mode always gives zero, and real-profit mode gives the stored
    // sum. Otherwise it is turnover minus that month's price times quantity, and zero for goods
    // missing from Tovary. For example, turnover 120, quantity 10 and a March price of 9.5 give
    // 25.
    if (m_salesman)
        return {};
    if (m_realProfit)
        return Money::fromDouble(storedProfit);
    const auto it = m_costs.constFind(goods);
    if (it == m_costs.cend())
        return {};
    return Money::fromDouble(turnover - it->price[size_t(month - 1)] * quantity);
}

void TDBA::fillFromMovements(Period period, int count)
{
    const bool monthly = period == Period::Month;
    // The table is emptied and filled in one transaction: its old rows stay until the new ones are
    // complete. Its secondary indexes are built once, at the end.
    TableAppender target(m_directory, monthly ? QStringLiteral("Sumar.db") : QStringLiteral("WklSumar.db"),
                         TableAppender::Start::Emptied);
    const int intfirma = target.fieldIndex(QStringLiteral("INTFIRMA")),
              inttovar = target.fieldIndex(QStringLiteral("INTTOVAR")),
              number = target.fieldIndex(monthly ? QStringLiteral("MESIAC") : QStringLiteral("WEEK")),
              mnozstvo = target.fieldIndex(QStringLiteral("MNOZSTVO")),
              obrat = target.fieldIndex(QStringLiteral("OBRAT")), zisk = target.fieldIndex(QStringLiteral("ZISK")),
              hmotnost = target.fieldIndex(QStringLiteral("HMOTNOST"));

    // One pass over the year's movements: their pages are not kept mapped into the program's memory.
    Query query(m_directory, periodQueryLines().join(QLatin1Char('\n')));
    query.setMappedReads(false);
    for (int n = 1; n <= count; ++n) {
        Progress::current().step();
        // ISO weeks can start in the previous December or end in the next January. Movements dated
        // there count in those weeks; for example, week 1 of 2020 covers 30 December 2019.
        const QDate from = periodStart(period, n);
        // Month ends come from addMonths and weeks from 7 days. Both are exclusive ends that match
        // the query's ‹ comparison.
        const QDate to = monthly ? from.addMonths(1) : from.addDays(7);
        // The query is closed before its parameters change and reopened for each period, over the
        // same statement text.
        query.close();
        query.setParam(QStringLiteral("DATUM1"), from, Query::ParamType::Date);
        query.setParam(QStringLiteral("DATUM2"), to, Query::ParamType::Date);
        query.open();
        const int cTovar = query.fieldIndex(QStringLiteral("INTTOVAR")),
                  cFirma = query.fieldIndex(QStringLiteral("INTFIRMA")),
                  cMnoz = query.fieldIndex(QStringLiteral("MNOZSP")),
                  cCena = query.fieldIndex(QStringLiteral("CENASP")),
                  cProfit = query.fieldIndex(QStringLiteral("Profit")),
                  cVaha = query.fieldIndex(QStringLiteral("VAHA"));
        for (; !query.eof(); query.next()) {
            const qint64 goods = query.fieldValue(cTovar).toLongLong();
            const double quantity = query.fieldValue(cMnoz).toDouble();
            const double turnover = query.fieldValue(cCena).toDouble();
            target.setValue(intfirma, query.fieldValue(cFirma));
            target.setValue(inttovar, query.fieldValue(cTovar));
            target.setInteger(number, n);
            target.setNumber(mnozstvo, quantity);
            target.setNumber(obrat, turnover);
            // The cost month is the month the period starts in. A week starting in December
            // therefore uses PRICE12, even for its January days.
            target.setNumber(
                zisk, profit(goods, from.month(), turnover, quantity, query.fieldValue(cProfit).toDouble()).toDouble());
            target.setValue(hmotnost, query.fieldValue(cVaha));
            target.post();
        }
    }
    target.commit();
}

void TDBA::fillFromSummary(Period period, int count, bool goods)
{
    const bool monthly = period == Period::Month;
    const QString name = goods ? (monthly ? QStringLiteral("SumTovar.db") : QStringLiteral("WklTovar.db"))
                               : (monthly ? QStringLiteral("SumZakaz.db") : QStringLiteral("WklZakaz.db"));
    TableAppender target(m_directory, name, TableAppender::Start::Emptied);
    const QString key = goods ? QStringLiteral("INTTOVAR") : QStringLiteral("INTFIRMA");
    const QString periodField = monthly ? QStringLiteral("MESIAC") : QStringLiteral("WEEK");
    const int keyField = target.fieldIndex(key), number = target.fieldIndex(periodField),
              obrat = target.fieldIndex(QStringLiteral("OBRAT")), zisk = target.fieldIndex(QStringLiteral("ZISK")),
              hmotnost = target.fieldIndex(QStringLiteral("HMOTNOST"));
    // Only the goods table has a quantity column. -1 marks its absence for the customer table.
    const int mnozstvo = goods ? target.fieldIndex(QStringLiteral("MNOZSTVO")) : -1;

    // The goods and customer queries of every period in one grouped pass over the summary, period
    // by period: the same rows in the same order as one query per period, without reading the
    // summary once per period.
    QStringList lines = goods ? goodsQueryLines() : customerQueryLines();
    // For example, monthly goods rows become "select MESIAC,INTTOVAR,...", "where MESIAC between 1
    // and 12" and "group by MESIAC,INTTOVAR".
    lines[0].replace(QLatin1String("select "), QStringLiteral("select %1,").arg(periodField));
    lines[1] = monthly ? QStringLiteral("from sumar.db") : QStringLiteral("from wklsumar.db");
    lines[2] = QStringLiteral("where %1 between 1 and %2").arg(periodField).arg(count);
    lines[3].replace(QLatin1String("group by "), QStringLiteral("group by %1,").arg(periodField));
    Query query(m_directory, lines.join(QLatin1Char('\n')));
    query.setMappedReads(false);
    query.open();
    const int cPeriod = query.fieldIndex(periodField), cKey = query.fieldIndex(key),
              cObrat = query.fieldIndex(QStringLiteral("OBRATSP")), cZisk = query.fieldIndex(QStringLiteral("ZISKSP")),
              cHmot = query.fieldIndex(QStringLiteral("HMOTNSP")),
              cMnoz = goods ? query.fieldIndex(QStringLiteral("MNOZSP")) : -1;
    // The progress advances once for each period reached, and the loop after the query adds the
    // rest. Each call therefore makes exactly count steps, even for periods without rows, provided
    // rows come in period order.
    int stepped = 0;
    for (; !query.eof(); query.next()) {
        const int n = query.fieldValue(cPeriod).toInt();
        for (; stepped < n; ++stepped)
            Progress::current().step();
        target.setValue(keyField, query.fieldValue(cKey));
        target.setInteger(number, n);
        if (mnozstvo >= 0)
            target.setValue(mnozstvo, query.fieldValue(cMnoz));
        target.setValue(obrat, query.fieldValue(cObrat));
        // In salesman mode the profit column is written as zero regardless of what Sumar holds.
        target.setNumber(zisk, m_salesman ? 0.0 : query.fieldValue(cZisk).toDouble());
        target.setValue(hmotnost, query.fieldValue(cHmot));
        target.post();
    }
    query.close();
    for (; stepped < count; ++stepped)
        Progress::current().step();
    target.commit();
}
