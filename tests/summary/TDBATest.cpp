/*
 * Tests TDBA's building of the monthly tables (Sumar, SumTovar, SumZakaz) and weekly tables
 * (WklSumar, WklTovar, WklZakaz) from stock movements. The Summaries fixture opens year and store
 * "1" in a fresh installation, then appends rows straight into Pohyby.db and Tovary.db. It then
 * runs buildSummaries and reads a table back as ordered "key|number|OBRAT|ZISK" strings. The
 * prompter and progress are reset after opening the store, so the checks see only what
 * buildSummaries reported. The cases cover ISO week arithmetic, an empty year, grouping by month
 * and week, profit from production costs, salesman mode, and a missing table.
 */
#include "AppFixture.h"

#include "app/TRukApplication.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "summary/TDBA.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class Summaries : public AppFixture
{
protected:
    // A store "1" of the given year, with the configuration's extra lines.
    std::unique_ptr<TRukApplication> openStore(const QString& year, const QString& extraIni = {})
    {
        // Obchodnik=0 keeps salesman mode off. The extra lines come last, so they fall into the
        // [Vaxol] section.
        writeIni(QStringLiteral("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=%1\nStockID=1\nObchodnik=0\n%2")
                     .arg(year, extraIni));
        auto app = makeApp();
        app->openYear(QStringLiteral("Vaxol"), year, QStringLiteral("1"));
        // Without this reset, the setup's messages would fail the tests that expect no message.
        prompter.clear(); // the setup's own messages (no accounting database here)
        progress = ScriptedProgress();
        return app;
    }

    // Each call posts one movement with id as INTCIS. The weight goes into VAHA and defaults to
    // 1.0.
    void addMovement(const TRukApplication& app, int id, int goods, int customer, const QDate& date, double quantity,
                     double price, double profit, double weight = 1.0)
    {
        Table t(app.getStockPath(), QStringLiteral("Pohyby.db"));
        t.open();
        t.append();
        t.setValue(QStringLiteral("INTCIS"), id);
        t.setValue(QStringLiteral("INTTOVAR"), goods);
        t.setValue(QStringLiteral("INTFIRMA"), customer);
        t.setValue(QStringLiteral("DATUM"), date);
        t.setValue(QStringLiteral("MNOZSTVO"), quantity);
        t.setValue(QStringLiteral("CENA"), price);
        t.setValue(QStringLiteral("PROFIT"), profit);
        t.setValue(QStringLiteral("VAHA"), weight);
        t.post();
    }

    void addGoods(const TRukApplication& app, int ref, int month, double cost)
    {
        Table t(app.getStockPath(), QStringLiteral("Tovary.db"));
        t.open();
        t.append();
        t.setValue(QStringLiteral("REF"), ref);
        // The cost goes into the column of its month, so month 3 writes PRICE3. The other months'
        // cost columns are left unset.
        t.setValue(QStringLiteral("PRICE%1").arg(month), cost);
        t.post();
    }

    // "key|number|OBRAT|ZISK" rows of a summary table, ordered.
    QStringList rows(const TRukApplication& app, const QString& table, const QString& key, const QString& number)
    {
        // Ordering by key and then number makes the list comparable as a whole. The doubles go
        // through arg(double), so 20.0 prints as "20".
        Query q(app.getStockPath(),
                QStringLiteral("select %1, %2, OBRAT, ZISK from %3 order by %1, %2").arg(key, number, table));
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.fieldValue(0).toString(), q.fieldValue(1).toString())
                       .arg(q.fieldValue(2).toDouble())
                       .arg(q.fieldValue(3).toDouble());
        return out;
    }
};

// Week 1's Monday may fall in the previous December, as in 2015 and 2020. The third check catches
// a week count that is off either way. One week after the last week's Monday must be week 1 of the
// next year: too few weeks would land in the last week, and too many in week 2.
TEST_F(Summaries, IsoWeeks)
{
    const struct
    {
        int year;
        int weeks;
        QDate week1;
    } cases[] = {{2015, 53, QDate(2014, 12, 29)}, {2020, 53, QDate(2019, 12, 30)}, {2021, 52, QDate(2021, 1, 4)},
                 {2024, 52, QDate(2024, 1, 1)},   {1901, 52, QDate(1900, 12, 31)}, {2099, 53, QDate(2098, 12, 29)}};
    for (const auto& c : cases) {
        EXPECT_EQ(TDBA::isoWeeksInYear(c.year), c.weeks) << c.year;
        EXPECT_EQ(TDBA::isoWeekMonday(c.year, 1), c.week1) << c.year;
        EXPECT_EQ(TDBA::isoWeekMonday(c.year, c.weeks).addDays(7).weekNumber(), 1) << c.year;
    }
}

TEST_F(Summaries, EmptyYearGivesEmptyTablesAndNoMessage)
{
    auto app = openStore(QStringLiteral("2024"));
    // In an empty year all six tables exist but stay empty, nothing is shown, and the progress
    // finishes exactly once.
    ASSERT_TRUE(TDBA(*app).buildSummaries());
    EXPECT_TRUE(prompter.shown().isEmpty());
    for (const char* table : {"Sumar.db", "SumTovar.db", "SumZakaz.db", "WklSumar.db", "WklTovar.db", "WklZakaz.db"}) {
        Table t(app->getStockPath(), QString::fromLatin1(table));
        t.open();
        EXPECT_EQ(t.recordCount(), 0) << table;
    }
    EXPECT_EQ(progress.captions.value(0), QStringLiteral("Vytváranie mesačných a týždenných sumárov"));
    EXPECT_EQ(progress.texts.last(), QStringLiteral("Prebieha tvorba týždenných tabuliek ..."));
    EXPECT_EQ(progress.finishes, 1);
}

TEST_F(Summaries, MonthsWeeksAndTransferredProfit)
{
    auto app = openStore(QStringLiteral("2020"));
    // Expected values traced: in SumTovar, goods 100 in February adds two customers, 10 + 30 = 40,
    // with profit 2 + 4 = 6. In WklTovar, week 5 takes both January 31 and February 1, 20 + 10 +
    // 30 = 60, with profit 5 + 2 + 4 = 11. December 31 2020 falls in week 53 of 2020.
    addMovement(*app, 1, 100, 7, QDate(2020, 1, 31), 2, 20, 5);
    addMovement(*app, 2, 100, 7, QDate(2020, 2, 1), 1, 10, 2);
    addMovement(*app, 3, 100, 8, QDate(2020, 2, 1), 1, 30, 4);
    addMovement(*app, 4, 200, 8, QDate(2020, 12, 31), 3, 60, 9); // ISO week 53 of 2020
    ASSERT_TRUE(TDBA(*app).buildSummaries());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(rows(*app, QStringLiteral("Sumar.db"), QStringLiteral("INTFIRMA"), QStringLiteral("MESIAC")),
              (QStringList{"7|1|20|5", "7|2|10|2", "8|2|30|4", "8|12|60|9"}));
    EXPECT_EQ(rows(*app, QStringLiteral("SumTovar.db"), QStringLiteral("INTTOVAR"), QStringLiteral("MESIAC")),
              (QStringList{"100|1|20|5", "100|2|40|6", "200|12|60|9"}));
    EXPECT_EQ(rows(*app, QStringLiteral("SumZakaz.db"), QStringLiteral("INTFIRMA"), QStringLiteral("MESIAC")),
              (QStringList{"7|1|20|5", "7|2|10|2", "8|2|30|4", "8|12|60|9"}));
    // 31 January and 1 February 2020 are both in week 5.
    EXPECT_EQ(rows(*app, QStringLiteral("WklTovar.db"), QStringLiteral("INTTOVAR"), QStringLiteral("WEEK")),
              (QStringList{"100|5|60|11", "200|53|60|9"}));
    EXPECT_EQ(rows(*app, QStringLiteral("WklZakaz.db"), QStringLiteral("INTFIRMA"), QStringLiteral("WEEK")),
              (QStringList{"7|5|30|7", "8|5|30|4", "8|53|60|9"}));
    // Only the row count of WklSumar is checked here.
    EXPECT_EQ(rows(*app, QStringLiteral("WklSumar.db"), QStringLiteral("INTTOVAR"), QStringLiteral("WEEK")).size(), 3);
}

TEST_F(Summaries, WeeksRunFromMondayToSunday)
{
    // 2015 has 53 weeks: week 1 begins on 29 December 2014, week 53 ends on 3 January 2016.
    auto app = openStore(QStringLiteral("2015"));
    // Week 1 takes January 1 and the Sunday January 4, 10 + 20 = 30. Week 53 takes December 28 and
    // 31, 80 + 160 = 240, with profit 24. The month of January sums 10 + 20 + 40 = 70.
    addMovement(*app, 1, 100, 7, QDate(2015, 1, 1), 1, 10, 1);
    addMovement(*app, 2, 100, 7, QDate(2015, 1, 4), 1, 20, 2);   // Sunday: still week 1
    addMovement(*app, 3, 100, 7, QDate(2015, 1, 5), 1, 40, 4);   // Monday: week 2
    addMovement(*app, 4, 100, 7, QDate(2015, 12, 28), 1, 80, 8); // Monday of week 53
    addMovement(*app, 5, 100, 8, QDate(2015, 12, 31), 1, 160, 16);
    ASSERT_TRUE(TDBA(*app).buildSummaries());
    EXPECT_EQ(rows(*app, QStringLiteral("WklTovar.db"), QStringLiteral("INTTOVAR"), QStringLiteral("WEEK")),
              (QStringList{"100|1|30|3", "100|2|40|4", "100|53|240|24"}));
    EXPECT_EQ(rows(*app, QStringLiteral("WklZakaz.db"), QStringLiteral("INTFIRMA"), QStringLiteral("WEEK")),
              (QStringList{"7|1|30|3", "7|2|40|4", "7|53|80|8", "8|53|160|16"}));
    EXPECT_EQ(rows(*app, QStringLiteral("SumTovar.db"), QStringLiteral("INTTOVAR"), QStringLiteral("MESIAC")),
              (QStringList{"100|1|70|7", "100|12|240|24"}));
}

TEST_F(Summaries, ProfitFromProductionCosts)
{
    // With RealProfit=N the PROFIT column (999) is not used. Profit is the price minus quantity
    // times the cost of the month: goods 100 in March gives 80 − 5 × 10 = 30. Goods 200 has no
    // Tovary row and gets 0. Goods 300 has no January cost, so its monthly profit is 20.
    auto app = openStore(QStringLiteral("2015"), QStringLiteral("RealProfit=N\n"));
    addGoods(*app, 100, 3, 10.0);
    addGoods(*app, 300, 12, 4.0);
    addMovement(*app, 1, 100, 7, QDate(2015, 3, 10), 5, 80, 999);
    addMovement(*app, 2, 200, 7, QDate(2015, 3, 11), 1, 50, 999); // goods not in TOVARY
    addMovement(*app, 3, 300, 7, QDate(2015, 1, 2), 2, 20, 999);  // week 1 starts on 29 December 2014
    ASSERT_TRUE(TDBA(*app).buildSummaries());
    EXPECT_EQ(rows(*app, QStringLiteral("SumTovar.db"), QStringLiteral("INTTOVAR"), QStringLiteral("MESIAC")),
              (QStringList{"100|3|80|30", "200|3|50|0", "300|1|20|20"}));
    // Week 1's costs are those of the Monday's month, December: 20 - 2 x 4.
    EXPECT_EQ(rows(*app, QStringLiteral("WklTovar.db"), QStringLiteral("INTTOVAR"), QStringLiteral("WEEK")),
              (QStringList{"100|11|80|30", "200|11|50|0", "300|1|20|12"}));
}

TEST_F(Summaries, SalesmanGetsZeroProfitEverywhere)
{
    auto app = openStore(QStringLiteral("2024"));
    // The setting is written to the ini and a new application is made, so that the new application
    // is the one checked as salesman.
    app->ini().writeString(QStringLiteral("Vaxol"), QStringLiteral("Obchodnik"), QStringLiteral("1"));
    app = makeApp();
    ASSERT_TRUE(app->salesman());
    // The weight of 2.5 must reach HMOTNOST in every table, and the turnover of 10 too, while the
    // profit becomes 0.
    addMovement(*app, 1, 100, 7, QDate(2024, 5, 5), 1, 10, 3, 2.5);
    ASSERT_TRUE(TDBA(*app).buildSummaries());
    for (const char* table : {"Sumar.db", "SumTovar.db", "SumZakaz.db", "WklSumar.db", "WklTovar.db", "WklZakaz.db"}) {
        Query q(app->getStockPath(),
                QStringLiteral("select sum(OBRAT), sum(ZISK), sum(HMOTNOST) from %1").arg(QLatin1String(table)));
        q.open();
        EXPECT_DOUBLE_EQ(q.fieldValue(0).toDouble(), 10.0) << table;
        EXPECT_DOUBLE_EQ(q.fieldValue(1).toDouble(), 0.0) << table;
        EXPECT_DOUBLE_EQ(q.fieldValue(2).toDouble(), 2.5) << table;
    }
}

// A failing part shows its message with the cause on the next line, the other part still runs,
// and the run reports the failure to its caller.
TEST_F(Summaries, AFailingPartIsReportedAndTheOtherStillRuns)
{
    // A null expected row means that part's table is not checked for that case. May 5 2024 is a
    // Sunday in ISO week 18, hence the 18 in the weekly rows.
    struct Case
    {
        const char* missingTable;
        const char* message;
        const char* monthlyRows;
        const char* weeklyRows;
    };
    for (const Case c : {Case{"SumZakaz.db", "Chyba pri mesačnom sumarizovaní!", "100|5|10|3", "100|18|10|3"},
                         Case{"WklZakaz.db", "Chyba pri týždennom sumarizovaní!", "100|5|10|3", nullptr},
                         Case{"Sumar.db", "Chyba pri mesačnom sumarizovaní!", nullptr, "100|18|10|3"}}) {
        SCOPED_TRACE(c.missingTable);
        auto app = openStore(QStringLiteral("2024"));
        addMovement(*app, 1, 100, 7, QDate(2024, 5, 5), 1, 10, 3);
        // The table's file is removed after the store is opened, so the failure comes from
        // buildSummaries itself.
        QFile::remove(TableFile::resolve(app->getStockPath(), QLatin1String(c.missingTable)));
        EXPECT_FALSE(TDBA(*app).buildSummaries());
        // Exactly one message is expected: its first line is the part's message and the second
        // names the missing table.
        ASSERT_EQ(prompter.texts().size(), 1);
        const QStringList lines = prompter.texts().first().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.first(), QString::fromUtf8(c.message));
        EXPECT_TRUE(lines.size() == 2 && lines[1].contains(QLatin1String(c.missingTable), Qt::CaseInsensitive))
            << prompter.texts().first().toStdString();
        EXPECT_EQ(prompter.shown().first().icon, Prompter::Icon::Error);
        if (c.monthlyRows) {
            EXPECT_EQ(rows(*app, QStringLiteral("SumTovar.db"), QStringLiteral("INTTOVAR"), QStringLiteral("MESIAC")),
                      QStringList{QString::fromLatin1(c.monthlyRows)});
        }
        if (c.weeklyRows) {
            EXPECT_EQ(rows(*app, QStringLiteral("WklTovar.db"), QStringLiteral("INTTOVAR"), QStringLiteral("WEEK")),
                      QStringList{QString::fromLatin1(c.weeklyRows)});
        }
        // The progress still finishes once when a part fails.
        EXPECT_EQ(progress.finishes, 1);
        prompter.clear();
        // The store folder is removed before the next case opens the store again within the same
        // test.
        QDir(app->getStockPath()).removeRecursively();
    }
}

} // namespace
