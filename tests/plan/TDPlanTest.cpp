#include "PlanFixture.h"

#include "app/IniFile.h"

#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "plan/TDPlan.h"

#include <QDate>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class Plan : public PlanFixture
{
};

TEST_F(Plan, PaceFactor)
{
    const struct
    {
        int year, period;
        QDate asOf;
        double factor;
    } cases[] = {
        {2023, 19, QDate(2023, 6, 30), 365.0 / 181}, // whole year, common year
        {2024, 19, QDate(2024, 6, 30), 366.0 / 182}, // whole year, leap year
        {2023, 3, QDate(2023, 5, 10), 1.0},          // a past month viewed later
        {2023, 3, QDate(2022, 3, 10), 1.0},          // the same month of another year
        {2023, 3, QDate(2023, 3, 31), 1.0},          // last day of the month
        {2023, 12, QDate(2023, 12, 31), 1.0},        // last day of December
        {2023, 13, QDate(2023, 3, 31), 1.0},         // last day of a quarter
        {2023, 16, QDate(2023, 11, 15), 92.0 / 46},  // fourth quarter, into the next year
        {2023, 18, QDate(2023, 7, 1), 184.0},        // first day of the second half-year
        {2023, 3, QDate(2023, 4, 1), 31.0 / 32},     // the first day after the period still counts
        {2023, 3, QDate(), 1.0},                     // no as-of date
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TDPlan::paceFactor(c.year, c.period, c.asOf), c.factor)
            << c.year << " " << c.period << " " << c.asOf.toString(Qt::ISODate).toStdString();
}

TEST_F(Plan, ByGoodsGroupOfAMonth)
{
    TDPlan plan(*app);
    plan.run(3, s("2022"), QDate(2023, 3, 31), 1, TDPlan::Mode::GoodsGroup);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(plan.currentMonth(), 3);
    EXPECT_EQ(plan.currentGoodsGroup(), 1);

    // Customer 30 sold in the group without a plan and is not listed; the zero plan of 20 has an
    // empty fulfilment and a paced fulfilment of 0.
    EXPECT_EQ(rows(plan.plnenieZakaz(), s("INTFIRMA"), s("ZAKAZNIK")),
              QStringList({s("10|Alfa|1000.00|800.00|80.00|80.00|100.00|80.00|80.00|80.00"),
                           s("20|Beta|0.00|200.00|-|0.00|0.00|20.00|-|0.00")}));
    EXPECT_EQ(rows(plan.plnenieZakSk(), s("INTZAKSK"), s("NSKUPINA")),
              QStringList({s("7|Veľkoobchod|2000.00|1000.00|50.00|50.00|200.00|100.00|50.00|50.00")}));

    // The editable plans of the month: names (also of a customer no longer an A customer) and
    // the comparison year's values where that year has the row.
    Table& customers = plan.planZakaznici();
    ASSERT_TRUE(customers.isActive());
    QStringList seen;
    for (customers.first(); !customers.eof(); customers.next())
        seen << QStringList{customers.value(s("INTFIRMA")).toString(), customers.value(s("ZAKAZNIK")).toString(),
                            customers.value(s("NMESIAC")).toString(), customers.value(s("PRVOBRAT")).toString(),
                            customers.value(s("PRVHMOTNOST")).toString()}
                    .join(QLatin1Char('|'));
    EXPECT_EQ(seen, QStringList({s("10|Alfa|marec|900|90"), s("20|Beta|marec||")}));
    ASSERT_EQ(plan.planZakSkup().recordCount(), 1);
    EXPECT_EQ(plan.planZakSkup().value(s("ZAKSKUP")).toString(), s("Veľkoobchod"));
    EXPECT_FALSE(plan.planTovSkup().isActive());

    // A new row is filled with the month and the goods group; the next run sees it.
    customers.append();
    EXPECT_EQ(customers.value(s("MESIAC")).toInt(), 3);
    EXPECT_EQ(customers.value(s("INTZAKSK")).toInt(), 0);
    EXPECT_EQ(customers.value(s("INTTOVSK")).toInt(), 1);
    customers.setValue(s("INTFIRMA"), 30);
    customers.setValue(s("OBRAT"), 2000);
    customers.setValue(s("HMOTNOST"), 0);
    customers.post();
    plan.run(3, s("2022"), QDate(), 1, TDPlan::Mode::GoodsGroup);
    EXPECT_EQ(rows(plan.plnenieZakaz(), s("INTFIRMA"), s("ZAKAZNIK")).last(),
              s("30|Gama|2000.00|1000.00|50.00|50.00|0.00|100.00|-|0.00"));
}

TEST_F(Plan, LongerPeriodsAndTheOtherModes)
{
    TDPlan plan(*app);
    // A quarter: no editable plan; the pace factor of 15 February scales the fulfilment.
    plan.run(13, s("2022"), QDate(2023, 2, 15), 1, TDPlan::Mode::GoodsGroup);
    EXPECT_EQ(plan.currentMonth(), 0);
    EXPECT_FALSE(plan.planZakaznici().isActive());
    EXPECT_FALSE(plan.planZakSkup().isActive());
    EXPECT_DOUBLE_EQ(plan.pace(), 90.0 / 46);
    Query& byCustomer = plan.plnenieZakaz();
    ASSERT_TRUE(byCustomer.locate(s("INTFIRMA"), 10));
    EXPECT_DOUBLE_EQ(byCustomer.value(s("RELOBRAT")).toDouble(), 80.0 * 90 / 46);
    // The year adds April.
    plan.run(19, s("2022"), QDate(), 1, TDPlan::Mode::GoodsGroup);
    EXPECT_EQ(rows(plan.plnenieZakaz(), s("INTFIRMA"), s("ZAKAZNIK")).first(),
              s("10|Alfa|1500.00|900.00|60.00|60.00|150.00|90.00|60.00|60.00"));

    // By goods group for a customer: goods 100 counts in both of its groups.
    plan.run(3, s("2022"), QDate(), 10, TDPlan::Mode::Customer);
    EXPECT_FALSE(plan.plnenieZakaz().isActive());
    EXPECT_EQ(rows(plan.plnenieTovSk(), s("INTTOVSK"), s("NSKUPINA")),
              QStringList({s("1|Nápoje|1000.00|800.00|80.00|80.00|100.00|80.00|80.00|80.00"),
                           s("2|Sladkosti|400.00|500.00|125.00|125.00|0.00|50.00|-|0.00")}));
    EXPECT_EQ(plan.planTovSkup().recordCount(), 2);

    // By goods group for a customer group; a new row carries the group, not a customer.
    plan.run(3, s("2022"), QDate(), 7, TDPlan::Mode::CustomerGroup);
    EXPECT_EQ(rows(plan.plnenieTovSk(), s("INTTOVSK"), s("NSKUPINA")),
              QStringList({s("1|Nápoje|2000.00|1000.00|50.00|50.00|200.00|100.00|50.00|50.00")}));
    Table& goods = plan.planTovSkup();
    goods.append();
    EXPECT_EQ(goods.value(s("MESIAC")).toInt(), 3);
    EXPECT_EQ(goods.value(s("INTFIRMA")).toInt(), 0);
    EXPECT_EQ(goods.value(s("INTZAKSK")).toInt(), 7);
    goods.cancel();

    plan.closeAll();
    for (DataSet* d : std::initializer_list<DataSet*>{&plan.plnenieTovSk(), &plan.tovSkup(), &plan.planTovSkup()})
        EXPECT_FALSE(d->isActive()) << d->objectName().toStdString();
}

TEST_F(Plan, MissingComparisonYear)
{
    TDPlan plan(*app);
    plan.run(3, s("2019"), QDate(), 1, TDPlan::Mode::GoodsGroup);
    EXPECT_EQ(prompter.texts(), QStringList{s("Údaje pre rok 2019 a sklad 1 neexistujú.")});
    // The run goes on; nothing is compared with the plan itself.
    EXPECT_TRUE(plan.comparisonDirectory().isEmpty());
    Table& customers = plan.planZakaznici();
    ASSERT_TRUE(customers.locate(s("INTFIRMA"), 10));
    EXPECT_TRUE(customers.value(s("PRVOBRAT")).isNull());
    EXPECT_TRUE(customers.value(s("PRVHMOTNOST")).isNull());
    EXPECT_EQ(plan.plnenieZakaz().recordCount(), 2);

    // A later run with a comparison year that exists compares again.
    prompter.clear();
    plan.run(3, s("2022"), QDate(), 1, TDPlan::Mode::GoodsGroup);
    EXPECT_TRUE(prompter.shown().isEmpty());
    ASSERT_TRUE(plan.planZakaznici().locate(s("INTFIRMA"), 10));
    EXPECT_DOUBLE_EQ(plan.planZakaznici().value(s("PRVOBRAT")).toDouble(), 900);
}

TEST_F(Plan, SelectionOfTheWindowsChoices)
{
    using M = TDPlan::Mode;
    // Tabs in their order: plan by goods group, by customer, by customer group, then the
    // fulfilment by goods group, by customer, by customer group.
    const struct
    {
        const char *goods, *customer, *group;
        int period;
        M mode;
        qint64 key;
        const char* shown;
        int active;
    } cases[] = {
        {"-1", "-1", "-1", 1, M::None, -1, "000000", -1},
        {"1", "-1", "-1", 3, M::GoodsGroup, 1, "011011", TDPlan::PlnenieZakaz},
        {"1", "-1", "-1", 13, M::GoodsGroup, 1, "000011", TDPlan::PlnenieZakaz},
        {"-1", "10", "-1", 12, M::Customer, 10, "100100", TDPlan::PlnenieTovSk},
        {"-1", "-1", "7", 19, M::CustomerGroup, 7, "000100", TDPlan::PlnenieTovSk},
        // A later choice overrides an earlier one; the tabs follow every choice.
        {"1", "10", "-1", 3, M::Customer, 10, "111111", TDPlan::PlnenieTovSk},
        {"-1", "10", "7", 17, M::CustomerGroup, 7, "000100", TDPlan::PlnenieTovSk},
    };
    for (const auto& c : cases) {
        const TDPlan::Selection got = TDPlan::select(s(c.goods), s(c.customer), s(c.group), c.period);
        QString shown;
        for (bool b : got.shown)
            shown += b ? QLatin1Char('1') : QLatin1Char('0');
        const std::string name =
            std::string(c.goods) + "/" + c.customer + "/" + c.group + " " + std::to_string(c.period);
        EXPECT_EQ(got.mode, c.mode) << name;
        EXPECT_EQ(got.key, c.key) << name;
        EXPECT_EQ(shown, s(c.shown)) << name;
        EXPECT_EQ(got.activePage, c.active) << name;
    }
}

TEST_F(Plan, ChoiceListsAndPlanRowsBeingTyped)
{
    TDPlan plan(*app);
    // Only A customers are offered for new rows; the groups by kind.
    const auto names = [](Table& t, const char* field) {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.value(s(field)).toString();
        return out;
    };
    EXPECT_EQ(names(plan.customerChoices(), "NAME"), QStringList({s("Alfa"), s("Gama")}));
    EXPECT_EQ(names(plan.customerGroupChoices(), "NAZOV"), QStringList{s("Veľkoobchod")});
    EXPECT_EQ(names(plan.goodsGroupChoices(), "NAZOV"), QStringList({s("Nápoje"), s("Sladkosti")}));

    plan.run(3, s("2022"), QDate(), 1, TDPlan::Mode::GoodsGroup);
    Table& customers = plan.planZakaznici();
    customers.append();
    customers.setValue(s("OBRAT"), 700);
    // A row without its customer is refused and stays; so does the run, which would lose it.
    EXPECT_THROW(customers.post(), EngineError);
    EXPECT_THROW(plan.run(3, s("2022"), QDate(), 1, TDPlan::Mode::GoodsGroup), EngineError);
    EXPECT_TRUE(customers.isEditing());
    // Once it has one, the next run stores it first.
    customers.setValue(s("INTFIRMA"), 30);
    plan.run(3, s("2022"), QDate(), 1, TDPlan::Mode::GoodsGroup);
    EXPECT_EQ(rows(plan.plnenieZakaz(), s("INTFIRMA"), s("ZAKAZNIK")).last(),
              s("30|Gama|700.00|1000.00|142.86|142.86|-|100.00|-|0.00"));
    // The choice lists stay open across runs for the grids' drop-downs.
    plan.closeAll();
    EXPECT_TRUE(plan.customerChoices().isActive());
}

TEST_F(Plan, VaxolctlPlanFulfilment)
{
    qputenv("XDG_CONFIG_HOME", path(s("registry")).toUtf8()); // the registry of the fixture
    const auto vaxolctl = [&](const QStringList& args) {
        return testsupport::runProcess(testsupport::builtProgram(s("src/tools/vaxolctl/vaxolctl")),
                                       QStringList{s("plan-fulfilment"), s("--ini"), iniFile()} + args);
    };
    auto r = vaxolctl({s("--goods-group"), s("1"), s("--period"), s("3"), s("--compare-year"), s("2022")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(
        QString::fromUtf8(r.out),
        s("PLANOBRAT;PLANHMOTNOST;INTFIRMA;OBRAT;HMOTNOST;ZAKAZNIK;PLNENIEOBRAT;PLNENIEHMOTNOST;RELOBRAT;RELHMOTNOST\n"
          "1000;100;10;800;80;Alfa;80;80;80;80\n"
          "0;0;20;200;20;Beta;;;0;0\n"));
    r = vaxolctl({s("--goods-group"), s("1"), s("--by"), s("customer-groups"), s("--period"), s("3"), s("--as-of"),
                  s("2023-03-16"), s("--compare-year"), s("2022")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out).split(QLatin1Char('\n')).value(1),
              s("2000;200;7;1000;100;Veľkoobchod;50;50;96.875;96.875"));

    // Another year for this run only: the comparison year 2021 is missing (the message goes to
    // standard error), the configuration keeps its year.
    r = vaxolctl({s("--year"), s("2022"), s("--customer"), s("10"), s("--period"), s("19")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out).split(QLatin1Char('\n')).value(1), s("900;90;1;;;Nápoje;0;0;0;0"));
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("Údaje pre rok 2021 a sklad 1 neexistujú."))) << r.err.constData();
    EXPECT_EQ(IniFile(iniFile()).readString(s("Vaxol"), s("Year")), s("2023"));

    // Bad input fails with a message and writes nothing.
    const QList<QStringList> bad{{s("--period"), s("3")},
                                 {s("--goods-group"), s("1"), s("--customer"), s("10"), s("--period"), s("3")},
                                 {s("--goods-group"), s("1"), s("--period"), s("20")},
                                 {s("--customer"), s("10"), s("--period"), s("3"), s("--as-of"), s("2023-02-30")},
                                 {s("--customer"), s("10"), s("--period"), s("3"), s("--year"), s("2030")},
                                 {s("--customer"), s("10"), s("--period"), s("3"), s("--store"), s("../1")}};
    for (const QStringList& args : bad) {
        r = vaxolctl(args);
        EXPECT_NE(r.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(app->databasePath() + s("2030")));
}

} // namespace
