#include "TDBA.h"

#include "app/IniFile.h"
#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"

namespace {

// The monthly turnover browser adds up SUMAR's turnover, profit and weight per month and for the
// year; this index holds exactly those fields in month order, so it reads them without the rows
// and without sorting. It is not one of the catalogue's indexes: the monthly run drops it before
// it fills SUMAR and builds it once the rows are in (one sort instead of an update per row).
IndexDef monthTotalsIndex()
{
    return {QStringLiteral("MESIACSUM"),
            {QStringLiteral("MESIAC"), QStringLiteral("OBRAT"), QStringLiteral("ZISK"), QStringLiteral("HMOTNOST")}};
}

// Empties a summary table and opens it exclusively for filling.
class SummaryTable
{
public:
    SummaryTable(const QString& directory, const QString& name) : m_table(directory, name)
    {
        m_table.setExclusive(true);
        m_table.open();
        m_table.emptyTable();
        m_table.disableControls();
        m_table.beginBatch();
    }
    ~SummaryTable()
    {
        if (m_table.isActive())
            m_table.close(); // an unfinished batch is rolled back
    }
    Table& operator*() { return m_table; }
    Table* operator->() { return &m_table; }
    void commit()
    {
        m_table.commitBatch();
        m_table.close();
    }

private:
    Table m_table;
};

} // namespace

TDBA::TDBA(const TRukApplication& app) : m_app(app) {}

QStringList TDBA::periodQueryLines()
{
    return {QStringLiteral("select INTTOVAR,INTFIRMA,sum(MNOZSTVO) as MNOZSP,sum(CENA) as CENASP,SUM(Profit) AS "
                           "Profit,SUM(Vaha) AS VAHA"),
            QStringLiteral("from pohyby.db"), QStringLiteral("where (DATUM>=:DATUM1) and (DATUM<:DATUM2)"),
            QStringLiteral("group by INTTOVAR,INTFIRMA")};
}

QStringList TDBA::goodsQueryLines()
{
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
    return QDate(year, 12, 28).weekNumber();
}

QDate TDBA::isoWeekMonday(int year, int week)
{
    const QDate jan4(year, 1, 4);
    return jan4.addDays(-(jan4.dayOfWeek() - 1) + 7 * (week - 1));
}

QDate TDBA::periodStart(Period period, int number) const
{
    return period == Period::Month ? QDate(m_year, number, 1) : isoWeekMonday(m_year, number);
}

bool TDBA::buildSummaries()
{
    Progress& progress = Progress::current();
    progress.start(QStringLiteral("Vytváranie mesačných a týždenných sumárov"),
                   QStringLiteral("Prebieha tvorba mesačných tabuliek ..."), 1, 39);
    const QString realProfit =
        m_app.ini().readString(m_app.databaseName(), QStringLiteral("RealProfit"), QStringLiteral("Y"));
    m_realProfit = realProfit.trimmed().toUpper() != QLatin1String("N");
    m_salesman = m_app.salesman();
    m_directory = m_app.getStockPath();
    m_year = m_app.getYearNumber();
    progress.step();

    // Each part reports its own failure; the weekly part runs also after a monthly failure.
    const auto part = [](void (TDBA::*build)(), TDBA* self, const QString& failure) {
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
    return monthly && weekly;
}

void TDBA::buildMonthly()
{
    loadCosts();
    const QString sumar = TableFile::resolve(m_directory, QStringLiteral("Sumar.db"));
    if (TableFile::indexes(sumar).contains(monthTotalsIndex()))
        TableFile::deleteIndex(sumar, monthTotalsIndex().name);
    fillFromMovements(Period::Month, 12);
    TableFile::createIndex(sumar, monthTotalsIndex());
    fillFromSummary(Period::Month, 12, true);
    fillFromSummary(Period::Month, 12, false);
    m_costs.clear();
    Progress::current().step();
}

void TDBA::buildWeekly()
{
    loadCosts();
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
    m_costs.clear();
    if (m_realProfit)
        return;
    Table goods(m_directory, QStringLiteral("Tovary.db"));
    goods.setReadOnly(true);
    goods.open();
    const int ref = goods.field(QStringLiteral("REF")).index();
    QList<int> prices;
    for (int m = 1; m <= 12; ++m)
        prices << goods.field(QStringLiteral("PRICE%1").arg(m)).index();
    for (goods.first(); !goods.eof(); goods.next()) {
        Costs c;
        for (int m = 0; m < 12; ++m)
            c.price[size_t(m)] = goods.fieldValue(prices[m]).toDouble();
        m_costs.insert(goods.fieldValue(ref).toLongLong(), c);
    }
}

Money TDBA::profit(qint64 goods, int month, double turnover, double quantity, double storedProfit) const
{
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
    SummaryTable target(m_directory, monthly ? QStringLiteral("Sumar.db") : QStringLiteral("WklSumar.db"));
    Field intfirma = target->field(QStringLiteral("INTFIRMA")), inttovar = target->field(QStringLiteral("INTTOVAR")),
          number = target->field(monthly ? QStringLiteral("MESIAC") : QStringLiteral("WEEK")),
          mnozstvo = target->field(QStringLiteral("MNOZSTVO")), obrat = target->field(QStringLiteral("OBRAT")),
          zisk = target->field(QStringLiteral("ZISK")), hmotnost = target->field(QStringLiteral("HMOTNOST"));

    Query query(m_directory, periodQueryLines().join(QLatin1Char('\n')));
    for (int n = 1; n <= count; ++n) {
        Progress::current().step();
        const QDate from = periodStart(period, n);
        const QDate to = monthly ? from.addMonths(1) : from.addDays(7);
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
            target->append();
            intfirma.setValue(query.fieldValue(cFirma));
            inttovar.setValue(query.fieldValue(cTovar));
            number.setValue(n);
            mnozstvo.setValue(quantity);
            obrat.setValue(turnover);
            zisk.setValue(
                profit(goods, from.month(), turnover, quantity, query.fieldValue(cProfit).toDouble()).toDouble());
            hmotnost.setValue(query.fieldValue(cVaha));
            target->post();
        }
    }
    target.commit();
}

void TDBA::fillFromSummary(Period period, int count, bool goods)
{
    const bool monthly = period == Period::Month;
    const QString name = goods ? (monthly ? QStringLiteral("SumTovar.db") : QStringLiteral("WklTovar.db"))
                               : (monthly ? QStringLiteral("SumZakaz.db") : QStringLiteral("WklZakaz.db"));
    SummaryTable target(m_directory, name);
    const QString key = goods ? QStringLiteral("INTTOVAR") : QStringLiteral("INTFIRMA");
    Field keyField = target->field(key),
          number = target->field(monthly ? QStringLiteral("MESIAC") : QStringLiteral("WEEK")),
          obrat = target->field(QStringLiteral("OBRAT")), zisk = target->field(QStringLiteral("ZISK")),
          hmotnost = target->field(QStringLiteral("HMOTNOST"));
    const int mnozstvo = goods ? target->field(QStringLiteral("MNOZSTVO")).index() : -1;

    QStringList lines = goods ? goodsQueryLines() : customerQueryLines();
    lines[1] = monthly ? QStringLiteral("from sumar.db") : QStringLiteral("from wklsumar.db");
    lines[2] = monthly ? QStringLiteral("where MESIAC=:MES") : QStringLiteral("where WEEK=:WEEK");
    Query query(m_directory, lines.join(QLatin1Char('\n')));
    const QString param = monthly ? QStringLiteral("MES") : QStringLiteral("WEEK");
    for (int n = 1; n <= count; ++n) {
        Progress::current().step();
        query.close();
        query.setParam(param, n, Query::ParamType::Short);
        query.open();
        const int cKey = query.fieldIndex(key), cObrat = query.fieldIndex(QStringLiteral("OBRATSP")),
                  cZisk = query.fieldIndex(QStringLiteral("ZISKSP")),
                  cHmot = query.fieldIndex(QStringLiteral("HMOTNSP")),
                  cMnoz = query.fieldIndex(QStringLiteral("MNOZSP"));
        for (; !query.eof(); query.next()) {
            target->append();
            keyField.setValue(query.fieldValue(cKey));
            number.setValue(n);
            if (mnozstvo >= 0)
                target->setFieldValue(mnozstvo, query.fieldValue(cMnoz));
            obrat.setValue(query.fieldValue(cObrat));
            zisk.setValue(m_salesman ? 0.0 : query.fieldValue(cZisk).toDouble());
            hmotnost.setValue(query.fieldValue(cHmot));
            target->post();
        }
    }
    target.commit();
}
