// The query over the summaries without a window: the clauses it builds for the choices, the sums
// it gets for them over a small installation, its failure handling, and vaxolctl summary-query.
#include "SummaryFixture.h"

#include "app/TVaxolException.h"
#include "engine/EngineError.h"
#include "engine/TableFile.h"
#include "views/SummaryQuery.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Turns UTF-8 literals with diacritics into QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Lets a filled SummaryChoices be written as one expression inside the case tables.
SummaryChoices make(std::function<void(SummaryChoices&)> fill)
{
    SummaryChoices c;
    fill(c);
    return c;
}

// Parameters come out as "NAME=value" in the order the clauses hold them, for example
// "TOVSKUPINA=5 ZAKAZNIK=1".
QString paramsOf(const SummaryClauses& clauses)
{
    QStringList out;
    for (const auto& [name, value] : clauses.params)
        out << name + QLatin1Char('=') + QString::number(value);
    return out.join(QLatin1Char(' '));
}

// The rows of the type table as "key name turnover".
QStringList rowsOf(Query* table)
{
    QStringList rows;
    // No type table, as with NoTable, gives an empty list.
    if (!table)
        return rows;
    for (table->first(); !table->eof(); table->next())
        rows << QStringLiteral("%1 %2 %3")
                    .arg(table->fieldValue(3).toString(), table->fieldValue(4).toString().trimmed())
                    .arg(table->value(QStringLiteral("OBRATSP")).toDouble());
    return rows;
}

// Walks the query from first to eof, so the cursor is left at the end.
QList<int> column(Query& q, const char* field)
{
    QList<int> out;
    for (q.first(); !q.eof(); q.next())
        out << q.value(QString::fromLatin1(field)).toInt();
    return out;
}

} // namespace

TEST(SummaryClauses, FromTheChoices)
{
    const QString db = s("/db/");
    const struct
    {
        const char* name;
        SummaryChoices choices;
        // The weeks or months (by the period's tables), the totals and the type table: from and
        // where clauses, then the parameters of the type table.
        const char* filterFrom;
        const char* filterWhere;
        const char* totalsWhere;
        const char* typeFrom;
        const char* typeWhere;
        const char* typeParams;
    } cases[] = {
        {"nothing chosen reads the goods tables", SummaryChoices{}, "from SUMTOVAR.DB a", "", "",
         "from SUMTOVAR.DB a, Tovary tov", "where (a.INTTOVAR = tov.REF)", ""},
        {"customer and goods group in the second quarter, by customer", make([](SummaryChoices& c) {
             c.customer = 1;
             c.goodsGroup = 5;
             // Period 14 is the second quarter: the bounds 3 and 6, with > and <=, keep months 4
             // to 6.
             c.period = 14;
             c.kind = SummaryChoices::Customers;
         }),
         "from SUMAR.DB a, TovSkup.db b",
         "where (a.INTTOVAR = b.INTTOVAR) and (b.SKUPINA = :TOVSKUPINA) and (a.INTFIRMA = :ZAKAZNIK)",
         "where (a.INTTOVAR = b.INTTOVAR) and (b.SKUPINA = :TOVSKUPINA) and (a.INTFIRMA = :ZAKAZNIK) and "
         "(a.MESIAC > :MESIACOD) and (a.MESIAC <= :MESIACDO)",
         "from SUMAR.DB a, TovSkup.db b, \"/db/Zakazn.db\" zak",
         "where (a.INTTOVAR = b.INTTOVAR) and (b.SKUPINA = :TOVSKUPINA) and (a.INTFIRMA = :ZAKAZNIK) and "
         "(a.MESIAC > :MESIACOD) and (a.MESIAC <= :MESIACDO) and (a.INTFIRMA = zak.INTFIRMA)",
         "TOVSKUPINA=5 ZAKAZNIK=1 MESIACOD=3 MESIACDO=6"},
        {"customer group by customer groups in week 53: the membership joined once", make([](SummaryChoices& c) {
             c.customerGroup = 2;
             // The membership table is joined once in the from clause, although its condition
             // appears twice in the type table's where clause.
             c.week = 53;
             c.kind = SummaryChoices::CustomerGroups;
         }),
         "from WKLZAKAZ.DB a, \"/db/ZakSkup.db\" c", "where (a.INTFIRMA = c.INTFIRMA) and (c.SKUPINA = :ZAKSKUPINA)",
         "where (a.INTFIRMA = c.INTFIRMA) and (c.SKUPINA = :ZAKSKUPINA) and (a.WEEK = :WEEK)",
         "from WKLZAKAZ.DB a, \"/db/ZakSkup.db\" c, \"/db/Cisel.db\" cis",
         "where (a.INTFIRMA = c.INTFIRMA) and (c.SKUPINA = :ZAKSKUPINA) and (a.INTFIRMA = c.INTFIRMA) and "
         "(a.WEEK = :WEEK) and (c.SKUPINA = cis.KOD) and (cis.DRUH = 1)",
         "ZAKSKUPINA=2 WEEK=53"},
        {"goods item by goods groups in the first half-year", make([](SummaryChoices& c) {
             c.goods = 10;
             // Period 17 uses the strict bounds 0 and 7, which keep months 1 to 6.
             c.period = 17;
             c.kind = SummaryChoices::GoodsGroups;
         }),
         "from SUMTOVAR.DB a", "where (a.INTTOVAR = :TOVAR)",
         "where (a.INTTOVAR = :TOVAR) and (a.MESIAC > :MESIACOD) and (a.MESIAC < :MESIACDO)",
         "from SUMTOVAR.DB a, TovSkup.db b, \"/db/Cisel.db\" cis",
         "where (a.INTTOVAR = b.INTTOVAR) and (a.INTTOVAR = :TOVAR) and (a.INTTOVAR = b.INTTOVAR) and "
         "(a.MESIAC > :MESIACOD) and (a.MESIAC < :MESIACDO) and (b.SKUPINA = cis.KOD) and (cis.DRUH = 0)",
         "TOVAR=10 MESIACOD=0 MESIACDO=7"},
        {"goods item by customers in March reads SUMAR for the table only", make([](SummaryChoices& c) {
             c.goods = 10;
             // The filter and totals read SUMTOVAR, but the table by customers needs SUMAR and the
             // customer names.
             c.period = 3;
             c.kind = SummaryChoices::Customers;
         }),
         "from SUMTOVAR.DB a", "where (a.INTTOVAR = :TOVAR)", "where (a.INTTOVAR = :TOVAR) and (a.MESIAC = :MESIAC)",
         "from SUMAR.DB a, \"/db/Zakazn.db\" zak",
         "where (a.INTTOVAR = :TOVAR) and (a.MESIAC = :MESIAC) and (a.INTFIRMA = zak.INTFIRMA)", "TOVAR=10 MESIAC=3"},
        {"customer alone in the second half-year, by goods", make([](SummaryChoices& c) {
             c.customer = 2;
             // With the bounds 6 and 13, both strict, months 7 to 12 remain.
             c.period = 18;
         }),
         "from SUMZAKAZ.DB a", "where (a.INTFIRMA = :ZAKAZNIK)",
         "where (a.INTFIRMA = :ZAKAZNIK) and (a.MESIAC > :MESIACOD) and (a.MESIAC < :MESIACDO)",
         "from SUMAR.DB a, Tovary tov",
         "where (a.INTFIRMA = :ZAKAZNIK) and (a.MESIAC > :MESIACOD) and (a.MESIAC < :MESIACDO) and "
         "(a.INTTOVAR = tov.REF)",
         "ZAKAZNIK=2 MESIACOD=6 MESIACDO=13"},
        {"a period wins over a week", make([](SummaryChoices& c) {
             // With a period chosen the week is ignored: there is no WEEK parameter and the tables
             // stay monthly.
             c.period = 1;
             c.week = 5;
         }),
         "from SUMTOVAR.DB a", "", "where (a.MESIAC = :MESIAC)", "from SUMTOVAR.DB a, Tovary tov",
         "where (a.MESIAC = :MESIAC) and (a.INTTOVAR = tov.REF)", "MESIAC=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A week picks the weekly tables; otherwise the monthly ones are used.
        const auto tables = c.choices.byWeek() ? SummaryQuery::Tables::Weekly : SummaryQuery::Tables::Monthly;
        const SummaryClauses filter = SummaryQuery::filterClauses(c.choices, tables, db);
        EXPECT_EQ(filter.from(), s(c.filterFrom));
        EXPECT_EQ(filter.where(), s(c.filterWhere));
        const SummaryClauses totals = SummaryQuery::totalsClauses(c.choices, db);
        // The totals share the filter's from clause and add the period to its where clause.
        EXPECT_EQ(totals.from(), s(c.filterFrom));
        EXPECT_EQ(totals.where(), s(c.totalsWhere));
        const SummaryClauses type = SummaryQuery::typeClauses(c.choices, db);
        EXPECT_EQ(type.from(), s(c.typeFrom));
        EXPECT_EQ(type.where(), s(c.typeWhere));
        EXPECT_EQ(paramsOf(type), s(c.typeParams));
    }
}

TEST(SummaryClauses, TextsOfTheRun)
{
    SummaryChoices c;
    // With nothing chosen the run reads "Spolu" over the whole year.
    EXPECT_EQ(SummaryQuery::describe(c), s("Spolu"));
    EXPECT_EQ(SummaryQuery::periodTextOf(c, s("2026")), s("Celý rok 2026"));
    c.customer = 1;
    c.customerName = s("Alfa");
    c.goodsGroup = 5;
    c.goodsGroupName = s("Nápoje");
    c.period = 14;
    // The goods group comes before the customer, each followed by a space.
    EXPECT_EQ(SummaryQuery::describe(c), s("Tovarová skupina: Nápoje Zákazník: Alfa "));
    EXPECT_EQ(SummaryQuery::periodTextOf(c, s("2026")), s("Obdobie: 2. štvrťrok 2026"));
    c.period = 0;
    c.week = 53;
    EXPECT_EQ(SummaryQuery::periodTextOf(c, s("2026")), s("Obdobie: 53.týždeň 2026"));
    EXPECT_EQ(SummaryQuery::periodItems().size(), 19);
    // With a year of 53 weeks the last week item is the 53rd.
    EXPECT_EQ(SummaryQuery::weekItems(53).constLast(), s("53.týždeň"));
}

class SummaryQueryRun : public SummaryFixture
{
protected:
    std::unique_ptr<SummaryQuery> makeQuery()
    {
        // Each query uses the stock path, database path and year of the opened application.
        return std::make_unique<SummaryQuery>(stock(), database(), m_app->year());
    }
};

TEST_F(SummaryQueryRun, SumsOfTheChoices)
{
    const struct
    {
        const char* name;
        SummaryChoices choices;
        double total;
        QStringList rows;
        QList<int> months; // the months grid: the whole year for the filters
    } cases[] = {
        {"second quarter by goods",
         make([](SummaryChoices& c) { c.period = 14; }),
         600,
         {s("20 Džús 200"), s("30 Chlieb 400")},
         {1, 4, 5, 7, 12}},
        {"week 53 reads the weekly tables",
         make([](SummaryChoices& c) { c.week = 53; }),
         1600,
         {s("20 Džús 1600")},
         {1, 4, 5, 7, 12}},
        {"customer group by customer groups lists only that group",
         make([](SummaryChoices& c) {
             // Group 2 holds Alfa and Beta: 100 + 200 + 400 + 800 = 1500 in months 1, 4, 5 and 7.
             c.customerGroup = 2;
             c.kind = SummaryChoices::CustomerGroups;
         }),
         1500,
         {s("2 Sever 1500")},
         {1, 4, 5, 7}},
        {"customer group by goods",
         make([](SummaryChoices& c) { c.customerGroup = 2; }),
         1500,
         {s("10 Voda 900"), s("20 Džús 200"), s("30 Chlieb 400")},
         {1, 4, 5, 7}},
        {"customer and goods group by customers",
         make([](SummaryChoices& c) {
             // Alfa's goods in group 5 are Voda 100 and Džús 200, together 300.
             c.customer = 1;
             c.goodsGroup = 5;
             c.kind = SummaryChoices::Customers;
         }),
         300,
         {s("1 Alfa 300")},
         {1, 4}},
        {"goods item by customer groups",
         make([](SummaryChoices& c) {
             // Voda sold to Alfa (groups 1 and 2) for 100 and to Beta (group 2) for 800 gives
             // group 1 100 and group 2 900.
             c.goods = 10;
             c.kind = SummaryChoices::CustomerGroups;
         }),
         900,
         {s("1 Veľkoobchod 100"), s("2 Sever 900")},
         {1, 7}},
        {"goods group in its week by goods groups",
         make([](SummaryChoices& c) {
             c.goodsGroup = 6;
             // Week 21 holds only the May movement, Chlieb 400.
             c.week = 21;
             c.kind = SummaryChoices::GoodsGroups;
         }),
         400,
         {s("6 Pečivo 400")},
         {5}},
        {"second half-year by customers",
         make([](SummaryChoices& c) {
             // July 800 for Beta and December 1600 for Gama; the untracked Gama still appears in
             // the table.
             c.period = 18;
             c.kind = SummaryChoices::Customers;
         }),
         2400,
         {s("2 Beta 800"), s("3 Gama 1600")},
         {1, 4, 5, 7, 12}},
    };
    // One query is opened once and reused, so each execute must replace the previous results.
    const auto query = makeQuery();
    query->open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        query->execute(c.choices);
        EXPECT_DOUBLE_EQ(query->totals().turnover, c.total);
        EXPECT_EQ(rowsOf(query->typeTable()), c.rows);
        EXPECT_EQ(column(query->months(), "MESIAC"), c.months);
        // The progress window must be closed after every run.
        EXPECT_FALSE(progress.isOpen());
    }
}

TEST_F(SummaryQueryRun, NothingChosenWithoutTableGivesTheYear)
{
    const auto query = makeQuery();
    query->open();
    // Only weeks with movements appear; week 53 of 2026 starts on Monday 28 December.
    EXPECT_EQ(column(query->weekly(), "WEEK"), (QList<int>{3, 15, 21, 27, 53}));
    query->weekly().last();
    EXPECT_EQ(query->weekly().value(s("WEEKSTART")).toDate(), QDate(2026, 12, 28));
    SummaryChoices none;
    none.kind = SummaryChoices::NoTable;
    query->execute(none);
    // All five movements: 100 + 200 + 400 + 800 + 1600 = 3100, with profit 310 and weight 31.
    EXPECT_DOUBLE_EQ(query->totals().turnover, 3100);
    EXPECT_DOUBLE_EQ(query->totals().profit, 310);
    EXPECT_DOUBLE_EQ(query->totals().weight, 31);
    EXPECT_EQ(query->typeTable(), nullptr);
    EXPECT_EQ(query->parameterLine(), s(" - Spolu, Celý rok 2026"));
    EXPECT_EQ(progress.captions.constLast(), s("Vykonávam zadaný dotaz"));
    EXPECT_EQ(query->weekCount(), 53);
}

TEST_F(SummaryQueryRun, OrderIsKeptAcrossRuns)
{
    const auto query = makeQuery();
    query->open();
    // Months in descending turnover: December 1600, July 800, May 400, April 200, January 100.
    query->setOrder(SummaryQuery::Months, s("OBRAT"), true);
    EXPECT_EQ(column(query->months(), "MESIAC"), (QList<int>{12, 7, 5, 4, 1}));
    query->setOrder(SummaryQuery::Weekly, s("WEEKSTART"), false);
    // Asking to sort the weekly grid by WEEKSTART leaves "order by WEEK" as its last SQL line.
    EXPECT_EQ(query->weekly().sqlLines().constLast(), s("order by WEEK"));
    query->execute(SummaryChoices{});
    query->setOrder(SummaryQuery::GoodsTable, s("OBRATSP"), true);
    // Over the whole year Džús has 200 + 1600 = 1800, ahead of Voda 900 and Chlieb 400.
    EXPECT_EQ(rowsOf(query->typeTable()), (QStringList{s("20 Džús 1800"), s("10 Voda 900"), s("30 Chlieb 400")}));
    SummaryChoices q2;
    q2.period = 14;
    query->execute(q2);
    // A new run keeps both orders: the months as before, and the second quarter's goods by
    // descending turnover.
    EXPECT_EQ(column(query->months(), "MESIAC"), (QList<int>{12, 7, 5, 4, 1}));
    EXPECT_EQ(rowsOf(query->typeTable()), (QStringList{s("30 Chlieb 400"), s("20 Džús 200")}));
}

// The tables of the database directory are named by their full path in quotes: whatever the
// folder is called, the statements read that folder's tables and nothing else.
TEST_F(SummaryQueryRun, DatabasePathCannotChangeTheStatements)
{
    // For each name from hostileFolderNames the database is moved into a folder of that name, and
    // a query is run over it.
    for (const QString& name : hostileFolderNames()) {
        SCOPED_TRACE(name.toStdString());
        auto app = moveDatabase(name);
        SummaryQuery query(app->getStockPath(), app->databasePath(), app->year());
        query.open();
        query.execute(make([](SummaryChoices& c) {
            c.customerGroup = 2;
            c.kind = SummaryChoices::CustomerGroups;
        }));
        EXPECT_EQ(rowsOf(query.typeTable()), QStringList{s("2 Sever 1500")});
        query.execute(make([](SummaryChoices& c) { c.kind = SummaryChoices::Customers; }));
        // By customers: Alfa 100 + 200, Beta 400 + 800, Gama 1600.
        EXPECT_EQ(rowsOf(query.typeTable()), (QStringList{s("1 Alfa 300"), s("2 Beta 1200"), s("3 Gama 1600")}));
    }
}

TEST_F(SummaryQueryRun, ListsAndNames)
{
    const auto query = makeQuery();
    EXPECT_EQ(query->nameOf(SummaryQuery::CustomerList, 1), std::optional<QString>(s("Alfa")));
    // Only tracked customers are offered.
    EXPECT_EQ(query->nameOf(SummaryQuery::CustomerList, 3), std::nullopt);
    // Code 5 is a goods group (DRUH 0), so it has no name as a customer group.
    EXPECT_EQ(query->nameOf(SummaryQuery::CustomerGroupList, 5), std::nullopt);
    EXPECT_EQ(query->nameOf(SummaryQuery::GoodsGroupList, 5), std::optional<QString>(s("Nápoje")));
    EXPECT_EQ(query->nameOf(SummaryQuery::GoodsList, 30), std::optional<QString>(s("Chlieb")));
}

TEST_F(SummaryQueryRun, RefusedChoicesAndAFailingStatement)
{
    const auto query = makeQuery();
    SummaryChoices both;
    both.customer = 1;
    both.customerGroup = 2;
    // Choosing a customer and a customer group together is refused, and so is week 54 of a 53-week
    // year.
    EXPECT_THROW(query->execute(both), TVaxolException);
    SummaryChoices week54;
    week54.week = 54;
    EXPECT_THROW(query->execute(week54), TVaxolException);

    // A missing weekly table fails midway: the progress window is closed, nothing of the run is
    // left, and the next run after the table is back works.
    SummaryChoices ok;
    // A first successful run leaves results that the failing run must clear.
    query->execute(ok);
    const QString table = TableFile::resolve(stock(), s("WklTovar.db"));
    const QString aside = table + s(".aside");
    ASSERT_TRUE(QFile::rename(table, aside));
    // Even with nothing chosen the run needs WklTovar.db, so without it execute throws
    // EngineError.
    EXPECT_THROW(query->execute(ok), EngineError);
    EXPECT_FALSE(progress.isOpen());
    EXPECT_FALSE(query->lastKind().has_value());
    EXPECT_EQ(query->typeTable(), nullptr);
    EXPECT_TRUE(query->parameterLine().isEmpty());
    // The table is put back before the last run, which again sums the whole year.
    ASSERT_TRUE(QFile::rename(aside, table));
    query->execute(ok);
    EXPECT_DOUBLE_EQ(query->totals().turnover, 3100);
}

// vaxolctl summary-query over the same installation.
class SummaryQueryCommand : public SummaryFixture
{
protected:
    // The program's registry goes to a folder of its own.
    SummaryQueryCommand() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }

    // Runs the built vaxolctl with summary-query and the fixture's ini, followed by the given
    // options.
    ProcessResult run(const QStringList& args) const
    {
        return runProcess(builtProgram(s("vaxolctl")), QStringList{s("summary-query"), s("--ini"), iniFile()} + args);
    }

    // Lives as long as the fixture, so the registry folder stays valid for every run.
    TempDir m_config;
};

TEST_F(SummaryQueryCommand, TableTotalsAndReport)
{
    // Kept to show at the end that no command changes the ini.
    const QByteArray config = readFile(iniFile());
    ProcessResult r = run({s("--period"), s("14")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Output is semicolon-separated: a header, then one row per goods item of the second quarter.
    EXPECT_EQ(QString::fromUtf8(r.out),
              s("OBRATSP;ZISKSP;HMSP;INTTOVAR;FULLNAME\n200;20;2;20;Džús\n400;40;4;30;Chlieb\n"));

    r = run({s("--customer-group"), s("2"), s("--table"), s("customer-groups"), s("--totals")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // --totals prints only the sums, here those of group 2: 1500, 150 and 15.
    EXPECT_EQ(QString::fromUtf8(r.out), s("OBRAT;ZISK;HMOTNOST\n1500;150;15\n"));

    r = run(
        {s("--week"), s("53"), s("--totals"), s("--table"), s("none"), s("--year"), s("2026"), s("--store"), s("1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out), s("OBRAT;ZISK;HMOTNOST\n1600;160;16\n"));

    const QString pdf = m_dir.file(s("zakaznici.pdf"));
    // The PDF is read back with pdftotext to find its title, parameter line and rows.
    r = run({s("--table"), s("customers"), s("--period"), s("18"), s("--pdf"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const ProcessResult text = runProcess(s("pdftotext"), {s("-layout"), pdf, s("-")});
    const QString printed = QString::fromUtf8(text.out);
    EXPECT_TRUE(printed.contains(s("Prehľad obratov - Zákazníci"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(s("Spolu, Obdobie: 2. polrok 2026"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(s("Gama"))) << printed.toStdString();
    EXPECT_EQ(readFile(iniFile()), config);
}

TEST_F(SummaryQueryCommand, WrongChoicesAreRefused)
{
    const QByteArray config = readFile(iniFile());
    // A snapshot of the folder, to show that refused runs create nothing.
    const QString tree = treeOf(m_dir.path());
    const QStringList refused[] = {
        {s("--customer"), s("1"), s("--customer-group"), s("2")},
        {s("--goods"), s("10"), s("--goods-group"), s("5")},
        {s("--period"), s("2"), s("--week"), s("3")},
        {s("--period"), s("19")},
        {s("--customer"), s("3")}, // not tracked: the window does not offer it
        {s("--year"), s("2025")},  // no such year: not made
        {s("--store"), s("9")},
        {s("--table"), s("none")}, // nothing to print
    };
    for (const QStringList& args : refused) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const ProcessResult r = run(args);
        // Each refused run exits nonzero, prints nothing to standard output and says why on
        // standard error.
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_EQ(readFile(iniFile()), config);
    EXPECT_EQ(treeOf(m_dir.path()), tree);
}
