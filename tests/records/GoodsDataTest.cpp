/*
 * Tests GoodsData on an installation whose goods, customers, movements and groups are written row
 * by row through the fixture. Each test builds a GoodsData on m_app and calls open() before using
 * any of its queries. Results are read back from the table files by valueOf, apart from
 * GoodsData's own queries, so the checks see what was stored and not only what the window's
 * queries show. The tests cover the list's ordering rule, filling one month's costs from another,
 * the cost-changed flag with its close question, profit recomputation with all-or-nothing failure,
 * the detail pages that follow the current item, group membership, and the vaxolctl program run as
 * a separate process.
 */
#include "GoodsStockFixture.h"

#include "TestSupport.h"
#include "engine/EngineError.h"
#include "records/GoodsData.h"

#include <QDate>

namespace {

class GoodsDataTest : public GoodsStockFixture
{
protected:
    // Goods 10 (defined cost 5, March 10), 20 (no defined cost, March 7), 30 (nothing);
    // customers 1 Alfa and 2 Beta.
    void SetUp() override
    {
        // openStore must come first: stock() and shared() ask the application object that it
        // creates for their paths.
        openStore();
        append(stock(), "Tovary.db", {{"REF", 10}, {"FULLNAME", "Voda"}, {"PRICE", 5}, {"PRICE3", 10}});
        append(stock(), "Tovary.db", {{"REF", 20}, {"FULLNAME", "Džús"}, {"PRICE3", 7}});
        append(stock(), "Tovary.db", {{"REF", 30}, {"FULLNAME", "Čaj"}});
        append(shared(), "Zakazn.db", {{"INTFIRMA", 1}, {"NAME", "Alfa"}});
        append(shared(), "Zakazn.db", {{"INTFIRMA", 2}, {"NAME", "Beta"}});
    }

    // A missing REF gives the string "<no row>", not a null, so the isNull checks below cannot
    // pass on a missing item.
    QVariant goods(int ref, const char* field) { return valueOf(stock(), "Tovary.db", "REF", ref, field); }
    QVariant profit(int number) { return valueOf(stock(), "Pohyby.db", "INTCIS", number, "PROFIT"); }

    // Unlike RecordsFixture::column, this leaves q at its end instead of going back to the row it
    // was on.
    static QStringList column(Query& q, const char* field)
    {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.value(QString::fromLatin1(field)).toString();
        return out;
    }
};

TEST_F(GoodsDataTest, OrderingRuleOfTheGoodsList)
{
    using O = GoodsData::Order;
    // Every PRICE with a month number 1 to 12 is descending, and PRICE13 is no field of the rule.
    // The lowercase "shortname" shows that the match ignores case.
    const std::pair<const char*, O> cases[] = {
        {"REF", O::Ascending},     {"FULLNAME", O::Ascending}, {"shortname", O::Ascending},
        {"UNIT", O::Ascending},    {"VATPERC", O::Ascending},  {"PRICE", O::Descending},
        {"PRICE1", O::Descending}, {"PRICE12", O::Descending}, {"HMOTNOST", O::Descending},
        {"PRICE13", O::None},      {"NAZOV", O::None}};
    for (const auto& [field, order] : cases)
        EXPECT_EQ(GoodsData::orderOf(QString::fromLatin1(field)), order) << field;

    GoodsData data(*m_app);
    data.open();
    ASSERT_TRUE(data.setOrder(QStringLiteral("PRICE3")));
    EXPECT_EQ(data.goods().sqlLines().last(), QStringLiteral("order by PRICE3 desc"));
    // PRICE3 is 10, 7 and empty for goods 10, 20 and 30, so the descending order puts the empty
    // cost last.
    EXPECT_EQ(column(data.goods(), "REF"), (QStringList{"10", "20", "30"}));
    ASSERT_TRUE(data.setOrder(QStringLiteral("FULLNAME")));
    // Čaj comes before Džús here, so a collation that places Č before D is in use, not a plain
    // code-point order that would put it after V.
    EXPECT_EQ(column(data.goods(), "FULLNAME"), (QStringList{"Čaj", "Džús", "Voda"}));
    // A field outside the rule makes setOrder throw; it does not return false.
    EXPECT_THROW(data.setOrder(QStringLiteral("NAZOV")), EngineError);
}

TEST_F(GoodsDataTest, FillFromTheDefinedCostOrAnotherMonth)
{
    GoodsData data(*m_app);
    data.open();
    // The cursor is put on goods 20 so the test can check later that a fill keeps the list on that
    // item.
    data.goods().locate(QStringLiteral("REF"), 20);

    // Nothing is filled without a target month or with a month out of range.
    for (const auto& [target, source] : {std::pair{0, 3}, std::pair{13, 0}, std::pair{4, 13}, std::pair{4, -1}})
        EXPECT_FALSE(data.fillCosts(target, source)) << target << " " << source;
    EXPECT_FALSE(data.costsChanged());
    // A null, not "<no row>": the item exists and its April cost stays untouched.
    EXPECT_EQ(goods(10, "PRICE4"), QVariant());

    // The defined cost into March: an empty defined cost leaves March empty.
    ASSERT_TRUE(data.fillCosts(3, 0));
    EXPECT_DOUBLE_EQ(goods(10, "PRICE3").toDouble(), 5);
    EXPECT_TRUE(goods(20, "PRICE3").isNull());
    EXPECT_TRUE(goods(30, "PRICE3").isNull());
    EXPECT_TRUE(data.costsChanged());
    // The list shows the new values and stays on its item.
    EXPECT_EQ(data.goods().value(QStringLiteral("REF")).toInt(), 20);
    EXPECT_TRUE(data.goods().value(QStringLiteral("PRICE3")).isNull());

    // March into December.
    ASSERT_TRUE(data.fillCosts(12, 3));
    EXPECT_DOUBLE_EQ(goods(10, "PRICE12").toDouble(), 5);
    EXPECT_TRUE(goods(20, "PRICE12").isNull());
}

TEST_F(GoodsDataTest, OnlyAPostedCostChangeSetsTheFlag)
{
    GoodsData data(*m_app);
    data.open();
    // A reference into data, so these edits go through GoodsData's own goods query.
    Query& g = data.goods();
    // Weight and card number are no costs.
    g.edit();
    g.setValue(QStringLiteral("HMOTNOST"), 1.5);
    g.setValue(QStringLiteral("SHORTNAME"), QStringLiteral("V-1"));
    ASSERT_TRUE(g.post());
    // Only a posted change of a cost field sets the flag.
    EXPECT_FALSE(data.costsChanged());
    // A cost typed and cancelled is no change either.
    g.edit();
    g.setValue(QStringLiteral("PRICE5"), 3);
    g.cancel();
    EXPECT_FALSE(data.costsChanged());
    // Closing after only looking asks nothing.
    EXPECT_TRUE(data.queryClose());
    EXPECT_TRUE(prompter.shown().isEmpty());

    g.edit();
    g.setValue(QStringLiteral("PRICE5"), 3);
    ASSERT_TRUE(g.post());
    EXPECT_TRUE(data.costsChanged());
    EXPECT_DOUBLE_EQ(goods(10, "PRICE5").toDouble(), 3);
    // New items are not made here.
    EXPECT_THROW(g.append(), EngineError);
}

TEST_F(GoodsDataTest, CloseQuestionRecomputesTheProfitOnYes)
{
    // March: 5 units of goods 10 sold for 80 (cost 10 → 30); goods 99 is not in TOVARY (cost 0).
    movement(1, 10, 1, QDate(2024, 3, 4), 5, 80, 1, 16);
    movement(2, 99, 1, QDate(2024, 3, 5), 2, 50, 1, 25);
    movement(3, 20, 2, QDate(2024, 1, 9), 4, 40, 1, 10);
    const QString question = QStringLiteral(
        "Boli urobené zmeny vo výrobných cenách. Je potrebné prepočítať zisk.\nMôže sa prepočet spraviť teraz?");
    {
        GoodsData data(*m_app);
        data.open();
        // Copies March into January: goods 10 gets 10 and goods 20 gets 7.
        ASSERT_TRUE(data.fillCosts(1, 3));
        // The first GoodsData lives only inside this block, so it is closed before the second one
        // is made.
        prompter.answerNext(Prompter::No);
        EXPECT_TRUE(data.queryClose());
        EXPECT_EQ(prompter.texts(), QStringList{question});
        EXPECT_DOUBLE_EQ(profit(1).toDouble(), 1); // No: nothing recomputed
    }
    prompter.clear();
    // The counters are reset so that the checks below count only the run after Yes.
    progress.starts = progress.finishes = 0;
    GoodsData data(*m_app);
    data.open();
    ASSERT_TRUE(data.fillCosts(1, 3));
    prompter.answerNext(Prompter::Yes);
    EXPECT_TRUE(data.queryClose());
    EXPECT_EQ(prompter.texts(), QStringList{question});
    // 80 − 5 × 10 = 30.
    EXPECT_DOUBLE_EQ(profit(1).toDouble(), 30);
    EXPECT_DOUBLE_EQ(profit(2).toDouble(), 50); // missing item: PROFIT = CENA
    EXPECT_DOUBLE_EQ(profit(3).toDouble(), 12); // January now costs 7: 40 − 4 × 7
    // A completed recomputation clears the flag, so a second close would not ask again.
    EXPECT_FALSE(data.costsChanged());
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.finishes, 1);
}

TEST_F(GoodsDataTest, RecomputationOfASalesmanIsZero)
{
    // Reopening with Obchodnik=1 replaces m_app. With this setting every recomputed profit is 0,
    // whatever the costs.
    openStore(QStringLiteral("Obchodnik=1\n"));
    movement(1, 10, 1, QDate(2024, 3, 4), 5, 80, 9, 16);
    GoodsData data(*m_app);
    data.open();
    ASSERT_TRUE(data.recalcProfit());
    EXPECT_DOUBLE_EQ(profit(1).toDouble(), 0);
}

TEST_F(GoodsDataTest, ARecomputationThatFailsChangesNoMovement)
{
    movement(1, 10, 1, QDate(2024, 3, 4), 5, 80, 1, 16);
    movement(2, 20, 1, QDate(2024, 3, 5), 2, 50, 1, 25);
    GoodsData data(*m_app);
    data.open();
    ASSERT_TRUE(data.fillCosts(1, 3));
    {
        // Another program writes the movements meanwhile.
        testsupport::WriterProcess writer(stock() + QStringLiteral("Pohyby.db"),
                                          QStringLiteral("update POHYBY set VAHA = VAHA"));
        // The writer holds the movement table for the whole block, so recalcProfit fails.
        // Afterwards there is one message, the flag is still set, both stored profits stay 1 and
        // the progress is closed: a failed run changes nothing.
        EXPECT_FALSE(data.recalcProfit());
    }
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(data.costsChanged());
    EXPECT_DOUBLE_EQ(profit(1).toDouble(), 1);
    EXPECT_DOUBLE_EQ(profit(2).toDouble(), 1);
    EXPECT_FALSE(progress.isOpen());
}

TEST_F(GoodsDataTest, ShownProfitOfTheMovementsByTheProfitRule)
{
    struct Case
    {
        const char* settings;
        double shown;
    };
    // 5 units at 16 in March, stored profit 1, March cost 10 → computed 5 × (16 − 10) = 30.
    movement(1, 10, 1, QDate(2024, 3, 4), 5, 80, 1, 16);
    // The default settings give realProfit() true and show the stored profit 1. "RealProfit=n"
    // shows the computed 5 × (16 − 10) = 30.
    for (const Case c : {Case{"RealProfit=n\n", 30}, Case{"", 1}}) {
        openStore(QString::fromLatin1(c.settings));
        // The detail mode is set before the GoodsData object is made.
        m_app->setDetailMode(true);
        GoodsData data(*m_app);
        data.open();
        EXPECT_EQ(data.realProfit(), c.shown == 1);
        data.setPageOn(GoodsData::Turnover, true);
        Query& moves = data.turnover();
        ASSERT_EQ(moves.recordCount(), 1) << c.settings;
        EXPECT_DOUBLE_EQ(moves.value(QStringLiteral("ZISK")).toDouble(), c.shown) << c.settings;
        EXPECT_EQ(moves.value(QStringLiteral("NAME")).toString(), QStringLiteral("Alfa"));
        // A changed cost shows only where the profit is computed.
        Query& g = data.goods();
        g.edit();
        g.setValue(QStringLiteral("PRICE3"), 12);
        ASSERT_TRUE(g.post());
        // Turning the page off and on again reopens it, so the new March cost 12 is read: 5 × (16
        // − 12) = 20. The stored profit shown stays 1.
        data.setPageOn(GoodsData::Turnover, false);
        data.setPageOn(GoodsData::Turnover, true);
        EXPECT_DOUBLE_EQ(moves.value(QStringLiteral("ZISK")).toDouble(), c.shown == 1 ? 1 : 20) << c.settings;
    }
}

TEST_F(GoodsDataTest, DateFilterOfTheCustomerTurnoverIsInclusive)
{
    // Goods 10 has Alfa on Feb 28 (10) and Mar 1 (20) and Beta on Mar 2 (40). Goods 20 has Beta on
    // Mar 1 (80).
    movement(1, 10, 1, QDate(2024, 2, 28), 1, 10, 0, 10);
    movement(2, 10, 1, QDate(2024, 3, 1), 2, 20, 0, 10);
    movement(3, 10, 2, QDate(2024, 3, 2), 4, 40, 0, 10);
    movement(4, 20, 2, QDate(2024, 3, 1), 8, 80, 0, 10);
    m_app->setDetailMode(true);
    GoodsData data(*m_app);
    data.open();
    data.setPageOn(GoodsData::CustomerTurnover, true);
    Query& q = data.customerTurnover();
    // Sums the current goods item's turnover per customer; the list opens on goods 10.
    const auto sums = [&] {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.value(QStringLiteral("NAME")).toString() + QLatin1Char('=') +
                       QString::number(q.value(QStringLiteral("CENASP")).toDouble());
        return out;
    };
    EXPECT_EQ(sums(), (QStringList{"Alfa=30", "Beta=40"}));
    // Both ends count: up to Mar 1 gives Alfa 10 + 20 and no Beta. Mar 1 to Mar 1 keeps only
    // Alfa's 20. From Mar 3 there is nothing.
    const struct
    {
        QDate from;
        QDate to;
        QStringList expected;
    } cases[] = {{{}, QDate(2024, 3, 1), {"Alfa=30"}},
                 {QDate(2024, 3, 1), {}, {"Alfa=20", "Beta=40"}},
                 {QDate(2024, 3, 1), QDate(2024, 3, 1), {"Alfa=20"}},
                 {QDate(2024, 3, 3), {}, {}},
                 {{}, {}, {"Alfa=30", "Beta=40"}}};
    for (const auto& c : cases) {
        data.setDateFilter(c.from, c.to);
        EXPECT_EQ(sums(), c.expected) << c.from.toString().toStdString() << " " << c.to.toString().toStdString();
    }
    // The details follow the item.
    data.goods().locate(QStringLiteral("REF"), 20);
    // Only goods 20's own movement remains: Beta, 80.
    EXPECT_EQ(sums(), QStringList{"Beta=80"});
}

TEST_F(GoodsDataTest, MonthlyPagesFollowTheItemAndCloseWithTheDetailArea)
{
    // Goods 10 has months 2 and 5; goods 20 has month 1. The one Sumar row belongs to goods 10 and
    // Beta.
    append(stock(), "SumTovar.db", {{"INTTOVAR", 10}, {"MESIAC", 2}, {"OBRAT", 100}, {"ZISK", 10}, {"MNOZSTVO", 3}});
    append(stock(), "SumTovar.db", {{"INTTOVAR", 10}, {"MESIAC", 5}, {"OBRAT", 50}, {"ZISK", 5}, {"MNOZSTVO", 1}});
    append(stock(), "SumTovar.db", {{"INTTOVAR", 20}, {"MESIAC", 1}, {"OBRAT", 7}, {"ZISK", 1}});
    append(stock(), "Sumar.db", {{"INTTOVAR", 10}, {"INTFIRMA", 2}, {"MESIAC", 2}, {"OBRAT", 100}, {"ZISK", 10}});
    GoodsData data(*m_app);
    data.open();
    data.setPageOn(GoodsData::Turnover, true);
    data.setPageOn(GoodsData::CustomerTurnover, true);
    // Only goods 10's rows, in month order, with Slovak month names.
    EXPECT_EQ(column(data.turnover(), "NMESIAC"), (QStringList{"február", "máj"}));
    // 100 + 50 turnover and 3 + 1 quantity.
    EXPECT_DOUBLE_EQ(data.monthTotals().value(QStringLiteral("SOBRAT")).toDouble(), 150);
    EXPECT_DOUBLE_EQ(data.monthTotals().value(QStringLiteral("MNSP")).toDouble(), 4);
    EXPECT_EQ(column(data.customerTurnover(), "NAME"), QStringList{"Beta"});
    // With true, OBRAT 100 (month 2) comes before 50, and by NMESIAC "máj" comes before "február".
    data.setDetailOrder(data.turnover(), QStringLiteral("OBRAT"), true);
    EXPECT_EQ(column(data.turnover(), "MESIAC"), (QStringList{"2", "5"}));
    data.setDetailOrder(data.turnover(), QStringLiteral("NMESIAC"), true);
    EXPECT_EQ(column(data.turnover(), "MESIAC"), (QStringList{"5", "2"}));

    data.goods().locate(QStringLiteral("REF"), 20);
    // Goods 20 has only its 7, and no Sumar row.
    EXPECT_DOUBLE_EQ(data.monthTotals().value(QStringLiteral("SOBRAT")).toDouble(), 7);
    EXPECT_EQ(data.customerTurnover().recordCount(), 0);

    // Hidden, every detail is closed; shown again, the pages that are on open for the item.
    data.setDetailShown(false);
    EXPECT_FALSE(data.turnover().isActive());
    EXPECT_FALSE(data.groups().isOpen());
    // The page is switched off while the details are hidden, so showing them again must leave it
    // closed.
    data.setPageOn(GoodsData::CustomerTurnover, false);
    data.goods().locate(QStringLiteral("REF"), 10);
    data.setDetailShown(true);
    EXPECT_TRUE(data.turnover().isActive());
    EXPECT_FALSE(data.customerTurnover().isActive());
    EXPECT_TRUE(data.groups().isOpen());
    EXPECT_DOUBLE_EQ(data.monthTotals().value(QStringLiteral("SOBRAT")).toDouble(), 150);
}

TEST_F(GoodsDataTest, GroupMembershipAndTheKeyRefusal)
{
    // The first argument is the code-list kind: 0 for goods, 1 for customers. Only the two goods
    // groups are offered.
    group(0, 1, "Nápoje");
    group(0, 2, "Alkohol");
    group(1, 3, "Zákaznícka");
    GoodsData data(*m_app);
    data.open();
    GroupMembership& m = data.groups();
    EXPECT_EQ(column(m.groups(), "NAZOV"), (QStringList{"Alkohol", "Nápoje"})); // goods groups only, by name
    // add opens a new row and choose gives it a group code.
    m.add();
    m.choose(1);
    m.add();
    m.choose(2);
    // The rows keep the order they were added in, not the group names' order.
    EXPECT_EQ(column(m.rows(), "NAZOV"), (QStringList{"Nápoje", "Alkohol"}));
    // The same group again: the key refuses it and the row stays in edit.
    m.add();
    EXPECT_THROW(m.choose(1), EngineError);
    EXPECT_TRUE(m.rows().isEditing());
    EXPECT_TRUE(m.removeCurrent()); // drops the refused row
    EXPECT_EQ(m.rows().recordCount(), 2);
    // The membership follows the item.
    data.goods().locate(QStringLiteral("REF"), 20);
    // Goods 20 has no groups; going back to goods 10 shows its two again.
    EXPECT_EQ(m.rows().recordCount(), 0);
    data.goods().locate(QStringLiteral("REF"), 10);
    m.rows().first();
    EXPECT_TRUE(m.removeCurrent());
    EXPECT_EQ(column(m.rows(), "SKUPINA"), QStringList{"2"});
    EXPECT_TRUE(prompter.shown().isEmpty()); // deleting asks nothing
}

} // namespace

// vaxolctl costs fill and recalc-profit: the window's fill and recomputation without the window.
TEST_F(GoodsDataTest, VaxolctlFillsCostsAndRecomputesTheProfit)
{
    // Stored profits are 1. Goods 20 has no defined cost.
    movement(1, 10, 1, QDate(2024, 3, 4), 5, 80, 1, 16);
    movement(2, 20, 1, QDate(2024, 3, 5), 2, 50, 1, 25);
    const QString vaxolctl = testsupport::builtProgram(QStringLiteral("vaxolctl"));
    const auto run = [&](QStringList args) {
        // Every run is given the fixture's configuration file through --ini.
        return testsupport::runProcess(vaxolctl, args << QStringLiteral("--ini") << iniFile());
    };

    // A fill without its source, or of a month that is none, changes nothing and fails.
    for (const QStringList& refused : {QStringList{"costs", "fill", "--target", "3"},
                                       QStringList{"costs", "fill", "--target", "13", "--source", "1"},
                                       QStringList{"costs", "fill", "--target", "3", "--source", "1", "--defined"}}) {
        const testsupport::ProcessResult done = run(refused);
        EXPECT_NE(done.exitCode, 0) << refused.join(' ').toStdString();
        EXPECT_FALSE(done.err.isEmpty()) << refused.join(' ').toStdString();
    }
    // The March cost of goods 10 is still 10, so no refused run wrote anything.
    EXPECT_DOUBLE_EQ(goods(10, "PRICE3").toDouble(), 10);

    const testsupport::ProcessResult filled = run({"costs", "fill", "--target", "3", "--defined"});
    ASSERT_EQ(filled.exitCode, 0) << filled.err.constData();
    EXPECT_DOUBLE_EQ(goods(10, "PRICE3").toDouble(), 5);
    EXPECT_TRUE(goods(20, "PRICE3").isNull()) << "an empty defined cost stays empty";
    EXPECT_DOUBLE_EQ(profit(1).toDouble(), 1) << "the fill alone leaves the profits";

    const testsupport::ProcessResult recomputed = run({"recalc-profit"});
    ASSERT_EQ(recomputed.exitCode, 0) << recomputed.err.constData();
    // The fill gave goods 10 a March cost of 5.
    EXPECT_DOUBLE_EQ(profit(1).toDouble(), 55); // 80 − 5 × 5
    EXPECT_DOUBLE_EQ(profit(2).toDouble(), 50); // no cost counts with 0
}
