/*
 * Tests StockData over a small store of three items spread across stock groups. The tests cover
 * the per-group monthly totals, the twelve-month views of an item and of a group, the save
 * questions for an unsaved inventory, type checking and ordering on the stock query, and the stock
 * groups of the current item. Each test opens its own StockData after SetUp has written the store,
 * so every one starts from the same rows.
 */
#include "GoodsStockFixture.h"

#include "app/EditState.h"
#include "engine/EngineError.h"
#include "records/StockData.h"

namespace {

// Fixture whose store gives each test items with prices and inventories in known months, plus
// stock groups with and without members.
class StockDataTest : public GoodsStockFixture
{
protected:
    // Items 1 (in groups 7 and 8), 2 (in group 7), 3 (in no group); group 9 has no items.
    void SetUp() override
    {
        // The store has to be open before any row is appended to its tables.
        openStore();
        // Item 1 has a price and an inventory value only in month 3, so month 3 is where its
        // figures show and every other month stays empty.
        append(stock(), "Zasoby.db",
               {{"REF", 1}, {"FULLNAME", "Múka"}, {"PRICE3", 100}, {"WEIGHT3", 10}, {"IPRICE3", 90}, {"IWEIGHT3", 9}});
        append(stock(), "Zasoby.db", {{"REF", 2}, {"FULLNAME", "Cukor"}, {"PRICE3", 50}, {"IPRICE1", 5}});
        append(stock(), "Zasoby.db", {{"REF", 3}, {"FULLNAME", "Soľ"}, {"PRICE3", 1000}, {"IPRICE3", 1000}});
        // Kind 2 is the stock groups; code 9 gets a name but no member, so it checks that empty
        // groups drop out of the totals.
        group(2, 7, "Suroviny");
        group(2, 8, "Pekáreň");
        group(2, 9, "Prázdna");
        // A goods group (kind 0) shares code 7 with a stock group; the totals still name group 7
        // "Suroviny", so names are looked up within the stock kind only.
        group(0, 7, "Tovarová");
        append(stock(), "ZasSkup.db", {{"INTTOVAR", 1}, {"SKUPINA", 7}});
        append(stock(), "ZasSkup.db", {{"INTTOVAR", 1}, {"SKUPINA", 8}});
        append(stock(), "ZasSkup.db", {{"INTTOVAR", 2}, {"SKUPINA", 7}});
    }

    // Walks the query from its first row to eof and joins each row's fields with single spaces. A
    // null value becomes an empty string, which is why group 8's row ends in two blanks: it has no
    // AIPRICE1 and no APRICE12. Because the walk starts with first(), any earlier position on the
    // query is lost.
    static QStringList rows(Query& q, const QStringList& fields)
    {
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList values;
            for (const QString& f : fields)
                values << q.value(f).toString();
            out << values.join(QLatin1Char(' '));
        }
        return out;
    }
};

// Group 7 holds items 1 and 2, so APRICE3 = 100 + 50 = 150 and AIPRICE3 = 90 + nothing = 90, while
// AIPRICE1 = 5 comes from item 2 alone. Group 8 holds only item 1.
TEST_F(StockDataTest, GroupTotalsPerGroupAndMonth)
{
    StockData data(*m_app);
    data.open();
    Query& t = data.totals();
    // 25 columns: two sums a month and the group; an item in two groups counts in both, an empty
    // inventory value counts as nothing, items and groups without members are left out.
    EXPECT_EQ(rows(t, {"SKUPINA", "NAZOV", "APRICE3", "AIPRICE3", "AIPRICE1", "APRICE12"}),
              (QStringList{"7 Suroviny 150 90 5 ", "8 Pekáreň 100 90  "}));
    // Counts the columns named APRICE* or AIPRICE*; 12 months times two sums gives 24.
    int sums = 0;
    for (int i = 0; i < t.fieldCount(); ++i)
        sums += t.fieldDef(i).name.startsWith(QLatin1String("APRICE")) ||
                t.fieldDef(i).name.startsWith(QLatin1String("AIPRICE"));
    EXPECT_EQ(sums, 24);

    // An inventory entered later shows when the totals are read again.
    Query& s = data.stock();
    // The edit goes to item 2. Its new IPRICE3 of 40 raises group 7's AIPRICE3 from 90 to 130 and
    // leaves group 8 at 90.
    s.locate(QStringLiteral("REF"), 2);
    s.edit();
    s.setValue(QStringLiteral("IPRICE3"), 40);
    // The totals are read again from what was saved, so the edit has to be saved before
    // refreshTotals.
    ASSERT_TRUE(data.save());
    data.refreshTotals();
    EXPECT_EQ(rows(t, {"SKUPINA", "AIPRICE3"}), (QStringList{"7 130", "8 90"}));
}

TEST_F(StockDataTest, TwelveMonthsOfTheItemAndOfTheGroup)
{
    StockData data(*m_app);
    data.open();
    // The item months follow the current stock row, which after open is item 1.
    Query& item = data.itemMonths();
    ASSERT_EQ(item.recordCount(), 12);
    // This position is lost by the rows() walk that comes next, so the same move is made again
    // below.
    item.moveTo(2);
    EXPECT_EQ(rows(item, {"MESIAC"}).join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
    // Row index 2 is March. Item 1's PRICE3 and IWEIGHT3 show up here as PRICE 100 and IWEIGHT 9.
    item.moveTo(2);
    EXPECT_EQ(item.value(QStringLiteral("NMESIAC")).toString(), QStringLiteral("marec"));
    EXPECT_DOUBLE_EQ(item.value(QStringLiteral("PRICE")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(item.value(QStringLiteral("IWEIGHT")).toDouble(), 9);
    item.moveTo(0);
    EXPECT_TRUE(item.value(QStringLiteral("IPRICE")).isNull()); // no inventory: empty, not zero

    // The group months follow the current totals row; the first totals row is group 7.
    data.totals().first(); // group 7
    Query& group = data.groupMonths();
    ASSERT_EQ(group.recordCount(), 12);
    // March of group 7 sums items 1 and 2: price 100 + 50 = 150, inventory 90.
    group.moveTo(2);
    EXPECT_DOUBLE_EQ(group.value(QStringLiteral("APRICE")).toDouble(), 150);
    EXPECT_DOUBLE_EQ(group.value(QStringLiteral("AIPRICE")).toDouble(), 90);
    // January's inventory of 5 comes only from item 2's IPRICE1.
    group.moveTo(0);
    EXPECT_DOUBLE_EQ(group.value(QStringLiteral("AIPRICE")).toDouble(), 5);
}

TEST_F(StockDataTest, QuestionsAboutAnUnsavedInventory)
{
    // The texts of the two questions: one when leaving the inventory or closing, the other before
    // switching the detail.
    const QString leaving = QStringLiteral("Uložiť vykonané v inventáre skladu?");
    const QString switching = QStringLiteral("Uložiť vykonané zmeny v zásobách ?");
    StockData data(*m_app);
    data.open();
    Query& s = data.stock();
    // Starts an edit of IPRICE5 on the current stock row, item 1, which is the row the later check
    // reads from the table.
    const auto typeInventory = [&](double value) {
        s.edit();
        s.setValue(QStringLiteral("IPRICE5"), value);
    };
    // Nothing edited: nothing asked.
    EXPECT_TRUE(data.askOnLeavingInventory());
    EXPECT_TRUE(data.askBeforeDetailSwitch());
    EXPECT_TRUE(data.queryClose());
    EXPECT_TRUE(prompter.shown().isEmpty());

    // One question to ask, the answer given to it, and what should follow: the method's result,
    // whether the edit stays open, and the IPRICE5 stored on disk.
    struct Case
    {
        const char* what;
        // Pointer to the StockData method under test, called through `.*` in the loop.
        bool (StockData::*ask)();
        Prompter::Button answer;
        bool proceeds;
        bool stillEditing;
        QVariant stored;
    };
    const Case cases[] = {
        {"leave, Yes", &StockData::askOnLeavingInventory, Prompter::Yes, true, false, 11.0},
        {"leave, No", &StockData::askOnLeavingInventory, Prompter::No, true, false, 11.0},
        {"switch, Cancel", &StockData::askBeforeDetailSwitch, Prompter::Cancel, false, true, 11.0},
        {"switch, No", &StockData::askBeforeDetailSwitch, Prompter::No, true, false, 11.0},
        {"switch, Yes", &StockData::askBeforeDetailSwitch, Prompter::Yes, true, false, 14.0},
        // Closing no longer drops the edit: it asks as leaving the inventory does.
        {"close, Yes", &StockData::queryClose, Prompter::Yes, true, false, 15.0},
        {"close, No", &StockData::queryClose, Prompter::No, true, false, 15.0},
    };
    // The cases run in order on one edit. 11 is saved, 12 is dropped, and 13 is kept by Cancel and
    // then dropped by the next No, so the stored value stays 11. Then 14 and 15 are saved and 16
    // is dropped, which leaves 15 at the end.
    double typed = 10;
    for (const Case& c : cases) {
        prompter.clear();
        // A value is typed only when no edit is open, so the edit kept by Cancel carries over into
        // the next case.
        if (!s.isEditing())
            typeInventory(++typed);
        // Queues the answer that the next question receives.
        prompter.answerNext(c.answer);
        EXPECT_EQ((data.*c.ask)(), c.proceeds) << c.what;
        ASSERT_EQ(prompter.shown().size(), 1) << c.what;
        const auto& box = prompter.shown().first();
        EXPECT_EQ(box.caption, QStringLiteral("Evidencia zásob"));
        // Compares member pointers to choose the expected text and buttons: only the switch
        // question also offers Cancel.
        const bool switchQuestion = c.ask == &StockData::askBeforeDetailSwitch;
        EXPECT_EQ(box.text, switchQuestion ? switching : leaving) << c.what;
        EXPECT_EQ(box.buttons,
                  switchQuestion ? Prompter::Yes | Prompter::No | Prompter::Cancel : Prompter::Yes | Prompter::No)
            << c.what;
        EXPECT_EQ(data.isEditing(), c.stillEditing) << c.what;
        // Reads the row straight from the table, so this checks what reached disk and not the
        // query's buffer.
        EXPECT_EQ(valueOf(stock(), "Zasoby.db", "REF", 1, "IPRICE5").toDouble(), c.stored.toDouble()) << c.what;
    }
}

TEST_F(StockDataTest, ANumberFieldRefusesTextAndOrderingPostsFirst)
{
    StockData data(*m_app);
    data.open();
    Query& s = data.stock();
    s.edit();
    // Text in a number field throws EngineError, and the edit stays open.
    EXPECT_THROW(s.setValue(QStringLiteral("IWEIGHT2"), QStringLiteral("veľa")), EngineError);
    EXPECT_TRUE(data.isEditing());
    s.setValue(QStringLiteral("IWEIGHT2"), 2.5);
    // Reordering first posts the pending 2.5, then reorders by name, and the new order shows as
    // the last SQL line.
    ASSERT_TRUE(data.setOrder(QStringLiteral("FULLNAME")));
    EXPECT_DOUBLE_EQ(valueOf(stock(), "Zasoby.db", "REF", 1, "IWEIGHT2").toDouble(), 2.5);
    EXPECT_EQ(rows(s, {"FULLNAME"}), (QStringList{"Cukor", "Múka", "Soľ"}));
    EXPECT_EQ(s.sqlLines().last(), QStringLiteral("order by FULLNAME"));
    // The stock query refuses new rows.
    EXPECT_THROW(s.append(), EngineError);
}

TEST_F(StockDataTest, StockGroupsOfTheItemAndTheKeyRefusal)
{
    StockData data(*m_app);
    data.open();
    GroupMembership& m = data.groups();
    // The choice lists only the stock groups, by name; the goods group "Tovarová" is left out.
    EXPECT_EQ(rows(m.groups(), {"NAZOV"}), (QStringList{"Pekáreň", "Prázdna", "Suroviny"}));
    // Item 1's memberships, in group-code order 7 then 8.
    EXPECT_EQ(rows(m.rows(), {"NAZOV"}), (QStringList{"Suroviny", "Pekáreň"}));
    m.add();
    // Item 1 is already in group 8, so that key is refused and the new row stays open for another
    // choice.
    EXPECT_THROW(m.choose(8), EngineError);
    m.choose(9); // the refused row takes another group
    EXPECT_EQ(rows(m.rows(), {"SKUPINA"}), (QStringList{"7", "8", "9"}));
    // Moving to item 3, which belongs to no group, empties the membership rows.
    data.stock().locate(QStringLiteral("REF"), 3);
    EXPECT_EQ(m.rows().recordCount(), 0);
    m.choose(9); // choosing with no row makes one
    EXPECT_EQ(valueOf(stock(), "ZasSkup.db", "INTTOVAR", 3, "SKUPINA").toInt(), 9);
}

} // namespace
