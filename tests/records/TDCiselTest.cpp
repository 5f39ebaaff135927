/*
 * Tests TDCisel, the data behind the code lists of groups, firms and goods items, against a real
 * database and store. A group's code is the next one within its kind. Deleting a group asks first
 * and takes that kind's memberships with it. Close questions come kind by kind, and the firm and
 * item flags follow set rules. Customers are assigned to a group through labels that carry their
 * key. The last test runs vaxolctl, which changes the same code list from the command line.
 */
#include "AppFixture.h"
#include "CodeListRows.h"

#include "data/TDM.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "records/TDCisel.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace codelistrows;

// A database with the store "1" of 2024 and an open TDCisel over it.
class CodeLists : public AppFixture
{
protected:
    // Points the ini at year 2024 of store 1, opens that year, and then clears the prompter so
    // that messages from opening do not count in the tests.
    void SetUp() override
    {
        writeIni(s("[System]\nDatabase=Vaxol\n[Vaxol]\nYear=2024\nStockID=1\nObchodnik=0\n"));
        app = makeApp();
        app->openYear(s("Vaxol"), s("2024"), s("1"));
        prompter.clear();
    }

    QString db() const { return app->databasePath(); }
    QString stock() const { return app->getStockPath(); }

    // Each call builds a fresh TDCisel over the current paths and replaces the last one, so rows
    // written before the call are seen.
    TDCisel& open()
    {
        data = std::make_unique<TDCisel>(db(), stock());
        data->open();
        return *data;
    }

    // Enters a new group through the kind's table and saves it; returns its code.
    static int addGroup(TDCisel& d, int kind, const char* name)
    {
        Table& t = d.groups(kind);
        t.append();
        t.setValue(s("NAZOV"), s(name));
        // The code is read before post: it is assigned as soon as the row is appended.
        const int code = int(t.value(s("KOD")).toLongLong());
        EXPECT_TRUE(t.post());
        return code;
    }

    std::unique_ptr<TRukApplication> app;
    std::unique_ptr<TDCisel> data;
};

TEST_F(CodeLists, NewGroupsGetTheNextCodeOfTheirKind)
{
    // Goods codes 1, 2 and 5 give 6 next, the highest plus one; the gap at 3 is not reused.
    group(db(), 0, 1, "Nápoje");
    group(db(), 0, 2, "Sladkosti");
    group(db(), 0, 5, "Mliečne");
    group(db(), 1, 40, "Veľkoobchod"); // another kind's codes do not count
    TDCisel& d = open();

    EXPECT_EQ(addGroup(d, TDCisel::GoodsGroups, "Pečivo"), 6);
    EXPECT_EQ(addGroup(d, TDCisel::StockGroups, "Sklad A"), 1) << "the first group of a kind";
    EXPECT_EQ(addGroup(d, TDCisel::StockGroups, "Sklad B"), 2);
    EXPECT_EQ(addGroup(d, TDCisel::CustomerGroups, "Maloobchod"), 41);
    // Only the two stock groups (DRUH 2) were written, and they have codes 1 and 2.
    EXPECT_EQ(rows(db(), s("select DRUH, KOD, NAZOV from cisel where DRUH = 2 order by KOD")),
              (QStringList{s("2|1|Sklad A"), s("2|2|Sklad B")}));
    // Each view shows its own kind only, ordered by name.
    Table& goods = d.groups(TDCisel::GoodsGroups);
    // The goods codes are now 1, 2, 5 and 6. By name, "Mliečne" sorts first.
    EXPECT_EQ(goods.recordCount(), 4);
    goods.first();
    EXPECT_EQ(goods.value(s("NAZOV")).toString(), s("Mliečne"));
    d.orderGroups(TDCisel::GoodsGroups, s("KOD"));
    goods.first();
    EXPECT_EQ(goods.value(s("KOD")).toInt(), 1);
}

// Deleting asks by kind; Yes removes the group with its memberships of that kind only, so that
// the group that gets the code again starts empty.
TEST_F(CodeLists, DeletingAGroupAsksAndRemovesItsMemberships)
{
    // For each kind: its membership table, and the text and caption of its delete question.
    const struct
    {
        int kind;
        const char* members;
        const char* question;
        const char* caption;
    } cases[] = {
        {0, "Tovskup.db", "Vymazať skupinu tovarov: Druhá ?", "Číselník skupiny tovarov"},
        {1, "Zakskup.db", "Vymazať skupinu zákazníkov: Druhá ?", "Číselník skupiny zákazníkov"},
        {2, "ZasSkup.db", "Vymazať skupinu zásob: Druhá ?", "Číselník skupiny zásob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Every kind gets codes 1 and 2, six groups in all, so a delete can be seen to touch one
        // kind only.
        for (int kind = 0; kind < 3; ++kind) {
            group(db(), kind, 1, "Prvá");
            group(db(), kind, 2, "Druhá");
        }
        // Customer memberships live in the database directory; goods and stock memberships live in
        // the store.
        const auto membershipDir = [&](int kind) { return kind == 1 ? db() : stock(); };
        const char* tables[] = {"Tovskup.db", "Zakskup.db", "ZasSkup.db"};
        const char* keyField[] = {"INTTOVAR", "INTFIRMA", "INTTOVAR"};
        // Member 7 goes into both groups of every kind, six membership rows in all.
        for (int kind = 0; kind < 3; ++kind)
            for (int code : {1, 2})
                insert(membershipDir(kind), s(tables[kind]), {{s(keyField[kind]), 7}, {s("SKUPINA"), code}});
        TDCisel& d = open();
        Table& t = d.groups(c.kind);
        ASSERT_TRUE(t.locate(s("KOD"), 2));

        // No leaves the group in place, so deleteGroup returns false after one warning question.
        prompter.answerNext(Prompter::No);
        EXPECT_FALSE(d.deleteGroup(c.kind));
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown()[0].text, s(c.question));
        EXPECT_EQ(prompter.shown()[0].caption, s(c.caption));
        EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Warning);
        EXPECT_EQ(t.recordCount(), 2) << "No deletes nothing";

        prompter.answerNext(Prompter::Yes);
        EXPECT_TRUE(d.deleteGroup(c.kind));
        EXPECT_EQ(prompter.shown().size(), 2) << "a confirmed delete shows nothing more";
        EXPECT_EQ(t.recordCount(), 1);
        EXPECT_EQ(t.value(s("KOD")).toInt(), 1);
        // Six groups minus the deleted one leaves 5.
        EXPECT_EQ(rows(db(), s("select DRUH, KOD from cisel order by DRUH, KOD")).size(), 5);
        // Only the deleted kind loses its membership in group 2; the other two kinds keep both.
        for (int kind = 0; kind < 3; ++kind)
            EXPECT_EQ(rows(membershipDir(kind), s("select SKUPINA from %1 order by SKUPINA").arg(s(tables[kind]))),
                      kind == c.kind ? QStringList{s("1")} : (QStringList{s("1"), s("2")}))
                << tables[kind];

        // The code comes again, without the old members.
        EXPECT_EQ(addGroup(d, c.kind, "Nová"), 2);
        EXPECT_TRUE(rows(membershipDir(c.kind), s("select * from %1 where SKUPINA = 2").arg(s(c.members))).isEmpty());

        // The TDCisel is released and the tables are emptied so that the next kind starts from the
        // same rows.
        data.reset();
        for (int kind = 0; kind < 3; ++kind) {
            Query(db(), s("delete from cisel")).execSql();
            Query(membershipDir(kind), s("delete from %1").arg(s(tables[kind]))).execSql();
        }
        prompter.clear();
    }
}

// The main data module's lists of groups stay open while the window writes the code list: they
// must not keep CISEL from being written, before or after they are read again.
TEST_F(CodeLists, GroupsAreWrittenWhileTheMainDataModuleIsOpen)
{
    group(db(), 1, 1, "Sever");
    group(db(), 1, 2, "Juh");
    // The main data module opens its lists of groups before the code-list data does.
    TDM dm(*app);
    TDCisel& d = open();
    for (int round = 0; round < 2; ++round) {
        // Code 3 is given in both rounds, because round one's group 3 was deleted again.
        EXPECT_EQ(addGroup(d, TDCisel::CustomerGroups, "Západ"), 3);
        ASSERT_TRUE(d.groups(TDCisel::CustomerGroups).locate(s("KOD"), 3));
        prompter.answerNext(Prompter::Yes);
        EXPECT_TRUE(d.deleteGroup(TDCisel::CustomerGroups));
        dm.refreshCodeLists();
    }
    // After both rounds only codes 1 and 2 remain in the customer groups.
    EXPECT_EQ(dm.cisSkTov().recordCount(), 2);
}

TEST_F(CodeLists, DeletingANewUnsavedGroupOnlyDropsIt)
{
    group(db(), 2, 1, "Prvá");
    TDCisel& d = open();
    Table& t = d.groups(TDCisel::StockGroups);
    t.append();
    t.setValue(s("NAZOV"), s("Rozpísaná"));
    // An appended row not yet saved is only cancelled: no question is asked, the result is false,
    // and nothing reaches CISEL.
    EXPECT_FALSE(d.deleteGroup(TDCisel::StockGroups));
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_FALSE(t.isEditing());
    EXPECT_EQ(rows(db(), s("select NAZOV from cisel")), QStringList{s("Prvá")});
}

// The pending flags follow the edit state of each kind; the close questions come in the order
// goods, customers, stocks, and Cancel stops at once with every edit kept.
TEST_F(CodeLists, CloseQuestionsComeByKindAndCancelKeepsEverything)
{
    group(db(), 0, 1, "Nápoje");
    group(db(), 2, 1, "Sklad");
    TDCisel& d = open();
    EditState& state = d.editState();
    // The stock groups are edited first, yet the goods question still comes first.
    d.groups(TDCisel::StockGroups).edit();
    d.groups(TDCisel::StockGroups).setValue(s("NAZOV"), s("Sklad 2"));
    d.groups(TDCisel::GoodsGroups).edit();
    d.groups(TDCisel::GoodsGroups).setValue(s("NAZOV"), s("Nápoje 2"));
    EXPECT_TRUE(state.isPending(TDCisel::GoodsGroups));
    EXPECT_FALSE(state.isPending(TDCisel::CustomerGroups));
    EXPECT_TRUE(state.isPending(TDCisel::StockGroups));

    // Cancel stops after the first question, and both edits stay pending.
    prompter.answerNext(Prompter::Cancel);
    EXPECT_FALSE(state.queryClose());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, s("Uložiť vykonané zmeny v číselníku skupín tovarov?"));
    EXPECT_EQ(prompter.shown()[0].caption, s("Číselník skupín tovarov"));
    EXPECT_TRUE(state.isPending(TDCisel::GoodsGroups));
    EXPECT_TRUE(state.isPending(TDCisel::StockGroups));

    prompter.clear();
    // The two answers are queued in question order: No drops "Nápoje 2", and Yes saves "Sklad 2".
    // Customer groups have no edit, so no third question is asked.
    prompter.answerNext(Prompter::No);
    prompter.answerNext(Prompter::Yes);
    EXPECT_TRUE(state.queryClose());
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[1].text, s("Uložiť vykonané zmeny v číselníku skupín zásob?"));
    EXPECT_EQ(prompter.shown()[1].caption, s("Číselník skupín zásob"));
    EXPECT_EQ(rows(db(), s("select NAZOV from cisel order by DRUH")), (QStringList{s("Nápoje"), s("Sklad 2")}));
    EXPECT_FALSE(state.anyPending());
}

// Clearing "Sledovať" clears "A Zákazník"; setting "A Zákazník" leaves "Sledovať" alone.
TEST_F(CodeLists, FirmFlagsKeepEveryACustomerTracked)
{
    // Alfa is tracked (Y) and an A customer (Y); Beta is undecided (E) and, judging by the N read
    // back, not an A customer.
    firm(db(), 1, "Alfa", "Y", "Y");
    firm(db(), 2, "Beta", "E");
    TDCisel& d = open();
    Table& f = d.firms();
    const auto flags = [&] { return rows(db(), s("select IDCIS, ZAUJEM, AFIRMA from firmy order by IDCIS")); };
    ASSERT_TRUE(f.locate(s("IDCIS"), 1));
    // A Y flag shows as "√" in the grid's calculated columns.
    EXPECT_EQ(f.value(s("BZAUJEM")).toString(), s("√"));
    EXPECT_EQ(f.value(s("AZAKAZ")).toString(), s("√"));
    // Clearing Alfa's tracked flag also clears its A flag, and AZAKAZ then shows a blank.
    d.toggleFirmTracked();
    EXPECT_EQ(flags(), (QStringList{s("1|N|N"), s("2|E|N")}));
    EXPECT_EQ(f.value(s("AZAKAZ")).toString(), s(" "));
    d.toggleFirmTracked();
    EXPECT_EQ(flags(), (QStringList{s("1|Y|N"), s("2|E|N")})) << "tracking again does not make an A customer";

    ASSERT_TRUE(f.locate(s("IDCIS"), 2));
    // Beta's A flag is set while its tracked flag stays E.
    d.toggleFirmA();
    EXPECT_EQ(flags(), (QStringList{s("1|Y|N"), s("2|E|Y")}));
    d.toggleFirmTracked(); // undecided becomes tracked
    d.toggleFirmA();
    EXPECT_EQ(flags(), (QStringList{s("1|Y|N"), s("2|Y|N")}));
    // Every toggle posts its change at once, so no edit is left open.
    EXPECT_FALSE(f.isEditing());
}

TEST_F(CodeLists, GoodsItemsAreMarkedOneByOneOrAll)
{
    // Items 10, 20 and 30 start undecided (E), not tracked (N) and tracked (Y).
    item(stock(), 10, "Voda", "E");
    item(stock(), 20, "Džús", "N");
    item(stock(), 30, "Pivo", "Y");
    TDCisel& d = open();
    Table& items = d.goodsItems();
    const auto flags = [&] { return rows(stock(), s("select ZAUJEM from skladpol order by IDCIS")).join(QString()); };
    d.orderItems(s("IDCIS"));
    ASSERT_TRUE(items.locate(s("IDCIS"), 10));
    // Toggling an E item makes it Y, and a second toggle makes it N.
    d.toggleItemTracked();
    EXPECT_EQ(flags(), s("YNY"));
    d.toggleItemTracked();
    EXPECT_EQ(flags(), s("NNY"));
    d.setItemTracked(true);
    EXPECT_EQ(flags(), s("YNY"));
    EXPECT_EQ(items.value(s("BZaujem")).toString(), s("√"));

    ASSERT_TRUE(items.locate(s("IDCIS"), 20));
    // No keeps every flag, and markAllItems returns false.
    prompter.answerNext(Prompter::No);
    EXPECT_FALSE(d.markAllItems(false));
    EXPECT_EQ(flags(), s("YNY"));
    prompter.answerNext(Prompter::Yes);
    EXPECT_TRUE(d.markAllItems(false));
    EXPECT_EQ(flags(), s("NNN"));
    prompter.answerNext(Prompter::Yes);
    EXPECT_TRUE(d.markAllItems(true));
    EXPECT_EQ(flags(), s("YYY"));
    // Marking all rewrites every row but keeps item 20 as the current item.
    EXPECT_EQ(items.value(s("IDCIS")).toInt(), 20) << "the current item stays";
    EXPECT_EQ(prompter.texts(), (QStringList{s("Chcete naozaj odznačiť (vymazať) všetky tovary ?"),
                                             s("Chcete naozaj odznačiť (vymazať) všetky tovary ?"),
                                             s("Chcete naozaj označiť všetky tovary ?")}));
    EXPECT_EQ(prompter.shown()[0].caption, s("POZOR!"));
}

// The customers of a group: tracked customers only, two of one name told apart by their keys,
// each keeping its own membership; untracked members are neither shown nor removed.
TEST_F(CodeLists, GroupMembersAreSavedByTheCustomersKey)
{
    // Group 3 of the customer kind (1).
    group(db(), 1, 3, "Veľkoobchod");
    firm(db(), 10, "Alfa", "Y");
    firm(db(), 11, "Alfa", "Y");
    firm(db(), 12, "Beta", "Y");
    firm(db(), 13, "Gama", "N");
    firm(db(), 14, "Delta", "E");
    // Members 11 and 12 are tracked; 13 is untracked. Firm 14 (E) belongs to no group and appears
    // in neither list.
    for (int member : {11, 12, 13})
        insert(db(), s("Zakskup.db"), {{s("INTFIRMA"), member}, {s("SKUPINA"), 3}});
    insert(db(), s("Zakskup.db"), {{s("INTFIRMA"), 10}, {s("SKUPINA"), 4}}); // another group
    TDCisel& d = open();

    // Members are the tracked customers of group 3, and others are the remaining tracked ones. The
    // two Alfas are told apart by their key in parentheses, while the single Beta keeps its plain
    // name.
    TDCisel::Assignment lists = d.loadMembers(3);
    EXPECT_EQ(lists.members, (QStringList{s("Alfa (11)"), s("Beta")}));
    EXPECT_EQ(lists.others, QStringList{s("Alfa (10)")});
    EXPECT_EQ(d.customerKey(s("Alfa (10)")), 10);

    // Alfa 10 joins, Beta leaves.
    d.saveMembers(3, {s("Alfa (11)"), s("Alfa (10)")}, {s("Beta")});
    // 10 joins and 12 leaves; 13 and the group-4 row of 10 stay untouched.
    EXPECT_EQ(rows(db(), s("select INTFIRMA, SKUPINA from zakskup order by SKUPINA, INTFIRMA")),
              (QStringList{s("10|3"), s("11|3"), s("13|3"), s("10|4")}));
    lists = d.loadMembers(3);
    // The members list by label, so "Alfa (10)" now comes before "Alfa (11)".
    EXPECT_EQ(lists.members, (QStringList{s("Alfa (10)"), s("Alfa (11)")}));
    EXPECT_EQ(lists.others, QStringList{s("Beta")});

    // Everybody leaves but the untracked Gama stays.
    d.saveMembers(3, {}, lists.members + lists.others);
    EXPECT_EQ(rows(db(), s("select INTFIRMA from zakskup where SKUPINA = 3")), QStringList{s("13")});
}

// Firm 7's own name reads like firm 5's keyed label, so it gets a key too.
TEST_F(CodeLists, ALabelThatReadsLikeAKeyedOneIsKeyedToo)
{
    firm(db(), 5, "Alfa", "Y");
    firm(db(), 6, "Alfa", "Y");
    firm(db(), 7, "Alfa (5)", "Y");
    TDCisel& d = open();
    // Group 1 has no members, so all three tracked firms fall among the others.
    const TDCisel::Assignment lists = d.loadMembers(1);
    EXPECT_TRUE(lists.members.isEmpty());
    EXPECT_EQ(lists.others.size(), 3);
    // The three labels stay distinct: "Alfa (5)", "Alfa (6)" and "Alfa (5) (7)".
    EXPECT_EQ(QSet<QString>(lists.others.begin(), lists.others.end()).size(), 3);
    EXPECT_EQ(d.customerKey(s("Alfa (5)")), 5);
    // The key is taken from the last parentheses, so firm 7's label gives 7.
    EXPECT_EQ(d.customerKey(s("Alfa (5) (7)")), 7);
}

// vaxolctl groups: the same code list without the window.
TEST_F(CodeLists, VaxolctlAddsAndDeletesGroups)
{
    group(db(), 0, 1, "Nápoje");
    group(db(), 0, 2, "Sladkosti");
    // Member 7 of goods group 2 should go with the group.
    insert(stock(), s("Tovskup.db"), {{s("INTTOVAR"), 7}, {s("SKUPINA"), 2}});
    const QString vaxolctl = testsupport::builtProgram(s("vaxolctl"));
    // Code 2 is deleted before the adds, so "Pečivo;Chlieb" gets code 2 again and "Mliečne" gets
    // 3. The program then prints the kind's groups as semicolon-separated lines, quoting the name
    // that contains a semicolon.
    const testsupport::ProcessResult done =
        testsupport::runProcess(vaxolctl, {s("groups"), s("goods"), s("--ini"), iniFile(), s("--delete"), s("2"),
                                           s("--add"), s("Pečivo;Chlieb"), s("--add"), s("Mliečne")});
    ASSERT_EQ(done.exitCode, 0) << done.err.constData();
    EXPECT_EQ(QString::fromUtf8(done.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{s("DRUH;KOD;NAZOV"), s("0;1;Nápoje"), s("0;2;\"Pečivo;Chlieb\""), s("0;3;Mliečne")}));
    EXPECT_TRUE(rows(stock(), s("select * from tovskup")).isEmpty()) << "the deleted group's members went with it";

    // Deleting a stock group that does not exist fails with a non-zero exit and names the group on
    // stderr.
    const testsupport::ProcessResult unknown =
        testsupport::runProcess(vaxolctl, {s("groups"), s("stocks"), s("--ini"), iniFile(), s("--delete"), s("9")});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(unknown.err).contains(s("Skupina 9"))) << unknown.err.constData();
}

} // namespace
