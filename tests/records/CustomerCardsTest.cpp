/*
 * Tests CustomerCards and VisitData against table files that RecordsFixture sets up. Each
 * CustomerCards test fills tables through the fixture helpers, opens the object with make, then
 * drives it and checks both the data sets it exposes and the record counts left in the files.
 * Questions go through the fixture's prompter. Its queued answers decide each confirmation, and
 * its shown list records the text, caption and icon of every question asked. The last test covers
 * VisitData, which opens one visit of a customer and numbers its topics.
 */
#include "RecordsFixture.h"

#include "engine/Query.h"
#include "engine/Table.h"
#include "records/CustomerCards.h"
#include "records/VisitData.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

class CustomerCardsTest : public RecordsFixture
{
protected:
    // Only keys 1 and 3 carry Y in the tracked field, and they are added out of key order. The
    // fourth value of those two is the ICO that the firm link matches later.
    void SetUp() override
    {
        RecordsFixture::SetUp();
        customer(3, "Gama", "Y", "33333333");
        customer(1, "Alfa", "Y", "11111111");
        customer(2, "Beta", "N");
        customer(4, "Delta", "E");
        customer(5, "Epsilon", "");
        // The customers that are not tracked have a card and a visit all the same.
        appendDb("Zakarty.db", {{"INTFIRMA", 2}});
        appendDb("Navstevy.db", {{"INTFIRMA", 4}, {"INTCIS", 1}, {"DOVOD", "Stará"}});
    }

    // Opens on the fixture's database and stock paths. With zolt false the accounting path is an
    // empty QString, which a later test shows turns the link off without a message.
    std::unique_ptr<CustomerCards> make(bool zolt = true)
    {
        auto c = std::make_unique<CustomerCards>(m_app->databasePath(), m_app->getStockPath(),
                                                 zolt ? m_app->getZoltYearPath() : QString());
        c->open();
        return c;
    }

    // Counts records straight from the file, apart from the data sets CustomerCards holds open, so
    // it shows what was really written.
    static int count(const QString& dir, const char* table)
    {
        Table t(dir, QString::fromLatin1(table));
        t.open();
        return t.recordCount();
    }
    // Counts in the database directory, where the card, visit, topic and group tables are kept.
    int count(const char* table) const { return count(m_app->databasePath(), table); }
};

TEST_F(CustomerCardsTest, ListsOnlyTrackedCustomersInTheChosenOrder)
{
    auto c = make();
    // Beta (N), Delta (E) and Epsilon (empty) are left out because only Y customers are listed,
    // and the list opens on key 1.
    EXPECT_EQ(column(c->customers(), "NAME"), (QStringList{"Alfa", "Gama"}));
    EXPECT_EQ(c->currentCustomer(), 1);
    c->setCustomerOrder(QStringLiteral("NAME"));
    EXPECT_EQ(c->customers().sqlLines().last(), QStringLiteral("order by NAME"));
    // Gama is located before the second re-order, to check that the current key survives it rather
    // than going back to the first row.
    ASSERT_TRUE(c->locateCustomer(3));
    c->setCustomerOrder(QStringLiteral("ICO"));
    // Re-ordering keeps the customer.
    EXPECT_EQ(c->currentCustomer(), 3);
    EXPECT_EQ(c->customerName(), QStringLiteral("Gama"));
    // Beta exists in the file but not in the filtered list, so locating it fails.
    EXPECT_FALSE(c->locateCustomer(2));
}

TEST_F(CustomerCardsTest, CardIsCreatedAndDeletedAfterTheQuestion)
{
    auto c = make();
    // Alfa has no card; the only card from SetUp belongs to untracked Beta.
    EXPECT_FALSE(c->hasCard());

    // No: nothing is written.
    prompter.answerNext(Prompter::No);
    EXPECT_FALSE(c->newCard());
    // The one record counted is Beta's card from SetUp.
    EXPECT_EQ(count("Zakarty.db"), 1);

    prompter.answerNext(Prompter::Yes);
    ASSERT_TRUE(c->newCard());
    // Two questions were shown in all, the refused one and this one, so index 1 holds the question
    // of the accepted call.
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("Založiť zákaznícku kartu pre Alfa ?"));
    EXPECT_EQ(prompter.shown()[1].caption, QStringLiteral("Zákaznícke karty"));
    EXPECT_TRUE(c->hasCard());
    // The new card is posted at once, keyed to the current customer, with its other fields left
    // null.
    EXPECT_FALSE(c->card().isEditing());
    EXPECT_EQ(c->card().value("INTFIRMA").toInt(), 1);
    EXPECT_TRUE(c->card().value("OBCHNAM").isNull());
    EXPECT_TRUE(c->card().value("POTENCIAL").isNull());

    // Another customer has none; back on the first one the card is there.
    c->locateCustomer(3);
    EXPECT_FALSE(c->hasCard());
    c->locateCustomer(1);
    EXPECT_TRUE(c->hasCard());

    // Clearing drops the earlier questions, so texts().last() below is the delete question.
    prompter.clear();
    prompter.answerNext(Prompter::No);
    EXPECT_FALSE(c->deleteCard());
    EXPECT_TRUE(c->hasCard());
    prompter.answerNext(Prompter::Yes);
    EXPECT_TRUE(c->deleteCard());
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Vymazať zákaznícku kartu pre Alfa ?"));
    EXPECT_FALSE(c->hasCard());
    // Alfa's card is gone; the record left is Beta's.
    EXPECT_EQ(count("Zakarty.db"), 1);
}

TEST_F(CustomerCardsTest, VisitsAreNumberedPerCustomerDatedTodayAndGetAReason)
{
    auto c = make();
    Query& v = c->visits();
    // newVisit leaves the visit query in insert state with the customer's next number (1, since
    // there are none yet) and today's date.
    c->newVisit();
    EXPECT_EQ(v.state(), DataSet::State::Insert);
    EXPECT_EQ(v.value("INTCIS").toInt(), 1);
    EXPECT_EQ(v.value("DATUM").toDate(), QDate::currentDate());
    ASSERT_TRUE(v.post());
    // A visit posted without a reason gets the default reason on post.
    EXPECT_EQ(v.value("DOVOD").toString(), QStringLiteral("Neznámy"));

    // The second visit: a reason of its own, the date cleared before posting.
    c->newVisit();
    EXPECT_EQ(v.value("INTCIS").toInt(), 2);
    v.setValue("DOVOD", QStringLiteral("Ponuka"));
    v.setValue("DATUM", QVariant());
    ASSERT_TRUE(v.post());
    // Posting fills in today's date again when it was cleared.
    EXPECT_EQ(v.value("DATUM").toDate(), QDate::currentDate());
    EXPECT_EQ(column(v, "DOVOD"), (QStringList{"Neznámy", "Ponuka"}));

    // Numbers count per customer.
    c->locateCustomer(3);
    // Gama has no visits, so its numbering starts at 1 again; the insert is cancelled and nothing
    // is written.
    EXPECT_FALSE(c->hasVisits());
    c->newVisit();
    EXPECT_EQ(v.value("INTCIS").toInt(), 1);
    v.cancel();
}

TEST_F(CustomerCardsTest, DeletingAVisitAsksAndAsksAgainAboutItsTopics)
{
    // Alfa gets visits 1 and 2, and only visit 1 has topics, two of them.
    appendDb("Navstevy.db", {{"INTFIRMA", 1}, {"INTCIS", 1}, {"DOVOD", "Prvá"}});
    appendDb("Navstevy.db", {{"INTFIRMA", 1}, {"INTCIS", 2}, {"DOVOD", "Druhá"}});
    appendDb("Jednania.db", {{"INTFIRMA", 1}, {"INTNAVSTEVA", 1}, {"INTCIS", 1}, {"TEMA", "Ceny"}});
    appendDb("Jednania.db", {{"INTFIRMA", 1}, {"INTNAVSTEVA", 1}, {"INTCIS", 2}, {"TEMA", "Dodanie"}});
    auto c = make();
    Query& v = c->visits();
    // The visit query opens on visit 1, the one with topics, so the refused calls reach the topics
    // question.
    ASSERT_EQ(v.value("INTCIS").toInt(), 1);

    // The answers are queued in order. The three counts are the prompts shown and the visit and
    // topic records expected after the refused delete.
    struct Case
    {
        QList<Prompter::Button> answers;
        int questions;
        int visits;
        int topics;
    };
    // No to the first question; Yes then No to the topics question: everything stays.
    for (const Case& k : {Case{{Prompter::No}, 1, 2, 2}, Case{{Prompter::Yes, Prompter::No}, 2, 2, 2}}) {
        prompter.clear();
        for (auto a : k.answers)
            prompter.answerNext(a);
        EXPECT_FALSE(c->deleteVisit());
        EXPECT_EQ(prompter.shown().size(), k.questions);
        // The extra visit record is Delta's from SetUp; Delta is never among the listed customers.
        EXPECT_EQ(count("Navstevy.db"), k.visits + 1);
        EXPECT_EQ(count("Jednania.db"), k.topics);
    }
    // Only the last pass's two questions are left, and they are checked for text and caption.
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Vymazať návštevu číslo 1?"));
    EXPECT_EQ(prompter.shown()[0].caption, QStringLiteral("Návštevy zákazníka"));
    EXPECT_EQ(prompter.shown()[1].text,
              QStringLiteral("Návšteva obsahuje jednania. Tieto jednania sa tiež vymažú. Chcete pokračovať?"));
    EXPECT_EQ(prompter.shown()[1].caption, QStringLiteral("Zrušenie návštevy zákazníka"));

    // Yes and Yes: the visit goes with its topics.
    prompter.clear();
    prompter.answerNext(Prompter::Yes);
    prompter.answerNext(Prompter::Yes);
    EXPECT_TRUE(c->deleteVisit());
    // Delta's visit and Alfa's visit 2 are left, and both topics of visit 1 went with it.
    EXPECT_EQ(count("Navstevy.db"), 2);
    EXPECT_EQ(count("Jednania.db"), 0);

    // A visit without topics: one question.
    prompter.clear();
    prompter.answerNext(Prompter::Yes);
    // The current visit is now number 2, which has no topics, so only the first question is asked.
    EXPECT_TRUE(c->deleteVisit());
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_FALSE(c->hasVisits());
    // With no visit left, both deleteVisit and visitToOpen return false.
    EXPECT_FALSE(c->deleteVisit());
    CustomerCards::VisitKey key;
    EXPECT_FALSE(c->visitToOpen(key));
}

TEST_F(CustomerCardsTest, MonthsAndTotalsOfTheCustomerInTheChosenOrder)
{
    // By the totals below, the arguments read as customer, month, turnover, profit and weight:
    // 500+800 = 1300, 50+20 = 70, 5+8 = 13.
    sale(1, 5, 500, 50, 5);
    sale(1, 2, 800, 20, 8);
    sale(3, 1, 100, 10, 1);
    auto c = make();
    Query& t = c->turnover();
    // The default order is by month number, 2 before 5, and each row also carries a non-empty
    // month name.
    EXPECT_EQ(column(t, "MESIAC"), (QStringList{"2", "5"}));
    EXPECT_EQ(column(t, "NMESIAC").size(), 2);
    EXPECT_FALSE(t.value("NMESIAC").toString().isEmpty());
    EXPECT_DOUBLE_EQ(c->totals().value("OBRAT").toDouble(), 1300);
    EXPECT_DOUBLE_EQ(c->totals().value("ZISK").toDouble(), 70);
    EXPECT_DOUBLE_EQ(c->totals().value("HMOTNOST").toDouble(), 13);

    // ZISK and OBRAT sort descending, so profit 50 puts month 5 first and turnover 800 puts month
    // 2 first. NMESIAC sorts by the month number, not by the name.
    const struct
    {
        const char* field;
        const char* line;
        QStringList months;
    } cases[] = {{"ZISK", "order by ZISK desc", {"5", "2"}},
                 {"OBRAT", "order by OBRAT desc", {"2", "5"}},
                 {"NMESIAC", "order by MESIAC", {"2", "5"}}};
    for (const auto& k : cases) {
        c->setTurnoverOrder(QString::fromLatin1(k.field));
        EXPECT_EQ(t.sqlLines().last(), QString::fromLatin1(k.line));
        EXPECT_EQ(column(t, "MESIAC"), k.months) << k.field;
    }

    // A customer without sales in the year: no months, empty totals.
    sale(1, 7, 1, 1, 1); // rows of other customers do not count
    // Gama sees only its own month 1, even though Alfa gained month 7, so locating reruns the
    // query for the new customer.
    c->locateCustomer(3);
    EXPECT_EQ(column(t, "MESIAC"), QStringList{"1"});
    // Emptying SumZakaz.db in the stock directory leaves Alfa without sales. Locating Alfa again
    // re-reads it, giving no month rows and null totals rather than zeros.
    Table(m_app->getStockPath(), "SumZakaz.db").emptyTable();
    c->locateCustomer(1);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(c->totals().value("OBRAT").isNull());
    EXPECT_TRUE(c->totals().value("HMOTNOST").isNull());
}

TEST_F(CustomerCardsTest, GroupMembershipIsRefusedByTheKeyWhenTheCustomerIsAMemberAlready)
{
    // Code 2 exists under kind 1 and kind 0 with different names; only kind 1 rows count as
    // customer groups.
    appendDb("Cisel.db", {{"DRUH", 1}, {"KOD", 1}, {"NAZOV", "Sever"}});
    appendDb("Cisel.db", {{"DRUH", 0}, {"KOD", 2}, {"NAZOV", "Nápoje"}});
    appendDb("Cisel.db", {{"DRUH", 1}, {"KOD", 2}, {"NAZOV", "Juh"}});
    auto c = make();
    // Only kind 1 groups are offered, sorted by name.
    EXPECT_EQ(column(c->groupList(), "NAZOV"), (QStringList{"Juh", "Sever"}));
    c->addGroup();
    EXPECT_EQ(c->groups().state(), DataSet::State::Insert);
    ASSERT_TRUE(c->chooseGroup(2));
    // The name comes from the customer groups, not from the goods group of the same code.
    EXPECT_EQ(c->groups().value("NAZOV").toString(), QStringLiteral("Juh"));

    // A second membership in group 2 is refused with an error. The row stays in insert state and
    // the file keeps one record.
    c->addGroup();
    EXPECT_FALSE(c->chooseGroup(2));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Error);
    EXPECT_EQ(c->groups().state(), DataSet::State::Insert);
    EXPECT_EQ(count("Zakskup.db"), 1);
    // Another group is taken on the same row.
    EXPECT_TRUE(c->chooseGroup(1));
    EXPECT_EQ(count("Zakskup.db"), 2);

    // Removing deletes the record without asking, so the prompt count is still just the one error.
    c->removeGroup();
    EXPECT_EQ(count("Zakskup.db"), 1);
    EXPECT_TRUE(prompter.shown().size() == 1);
}

TEST_F(CustomerCardsTest, MovingToAnotherCustomerSavesTheEditsOrStaysWhenTheSaveIsRefused)
{
    // Alfa gets a card and two visits, so both a card edit and a visit key can be tried on a move.
    appendDb("Zakarty.db", {{"INTFIRMA", 1}});
    appendDb("Navstevy.db", {{"INTFIRMA", 1}, {"INTCIS", 1}, {"DOVOD", "Prvá"}});
    appendDb("Navstevy.db", {{"INTFIRMA", 1}, {"INTCIS", 2}, {"DOVOD", "Druhá"}});
    auto c = make();
    c->card().edit();
    c->card().setValue("OBCHNAM", QStringLiteral("Ing. Šimko"));
    // Moving away posts the card edit, and going back shows the saved value.
    c->locateCustomer(3);
    EXPECT_FALSE(c->editState().isEditing());
    c->locateCustomer(1);
    EXPECT_EQ(c->card().value("OBCHNAM").toString(), QStringLiteral("Ing. Šimko"));

    // A visit number that exists already is refused by the key: the list stays on the customer.
    c->visits().last();
    c->visits().edit();
    c->visits().setValue("INTCIS", 1);
    // The move goes through the customer list itself, not through locateCustomer. The failed visit
    // save leaves the list on key 1 and the visit still in edit.
    c->customers().last();
    EXPECT_EQ(c->currentCustomer(), 1);
    EXPECT_EQ(c->customers().value("INTFIRMA").toInt(), 1);
    EXPECT_TRUE(c->visits().isEditing());
    EXPECT_FALSE(prompter.shown().isEmpty());
    // After the pending edit is cancelled the same move succeeds, and Gama is the last tracked
    // customer.
    c->editState().cancel();
    c->customers().last();
    EXPECT_EQ(c->currentCustomer(), 3);
}

TEST_F(CustomerCardsTest, LinksToTheAccountingFirmsTable)
{
    // Firms 7 and 9 share Gama's ICO. The list is ordered by firm key and placed on the first
    // match, 7.
    writeFirms({"7|33333333|SK333|Gama Účtovníctvo s.r.o.|Štúrova 5|Žilina|01001",
                "2|11111111|SK111|Alfa Ďurčo|Hlavná 1|Košice|04001", "9|33333333|SK999|Gama druhá|Nová 2|Šaľa|92701"});
    auto c = make();
    EXPECT_TRUE(c->linkAvailable());
    EXPECT_TRUE(c->linkOpen());
    EXPECT_TRUE(c->linkedFirm().isEmpty());

    c->locateCustomer(3);
    auto list = c->firmList();
    ASSERT_TRUE(list->isActive());
    EXPECT_EQ(column(*list, "INTFIRMA"), (QStringList{"2", "7", "9"}));
    // Positioned on the first firm with the customer's ICO.
    EXPECT_EQ(list->value("NAME").toString(), QStringLiteral("Gama Účtovníctvo s.r.o."));
    // setFirmOrder is static and works on the list it is given. After re-ordering, the current
    // firm is still 7.
    CustomerCards::setFirmOrder(*list, QStringLiteral("CITY"));
    EXPECT_EQ(list->sqlLines().last(), QStringLiteral("order by CITY asc"));
    EXPECT_EQ(column(*list, "CITY"), (QStringList{"Košice", "Šaľa", "Žilina"}));
    EXPECT_EQ(list->value("INTFIRMA").toString(), QStringLiteral("7"));

    // Linking writes the firm key into ZOLTINTFIRMA of the current customer and loads the linked
    // firm's fields without moving the customer.
    ASSERT_TRUE(c->linkFirm(list->value("INTFIRMA").toString()));
    EXPECT_EQ(c->currentCustomer(), 3);
    EXPECT_EQ(c->customers().value("ZOLTINTFIRMA").toString(), QStringLiteral("7"));
    EXPECT_EQ(c->linkedFirm().value("CITY").toString(), QStringLiteral("Žilina"));
    EXPECT_EQ(c->linkedFirm().value("ZIPCODE").toString(), QStringLiteral("01001"));

    // Unlinking clears the key and the linked firm, again without a question.
    ASSERT_TRUE(c->unlinkFirm());
    EXPECT_EQ(c->currentCustomer(), 3);
    EXPECT_TRUE(c->customers().value("ZOLTINTFIRMA").toString().isEmpty());
    EXPECT_TRUE(c->linkedFirm().isEmpty());
    EXPECT_TRUE(c->linkedFirm().value("NAME").isNull());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(CustomerCardsTest, WithoutTheAccountingFirmsTableTheLinkIsOffAndTheRestWorks)
{
    // Without the firms table, opening shows one error. linkAvailable stays true because a path is
    // configured, while linkOpen is false.
    removeFirms();
    auto c = make();
    EXPECT_EQ(prompter.texts(), QStringList{"ZOLT databáza nie je prístupná!"});
    EXPECT_EQ(prompter.shown()[0].icon, Prompter::Icon::Error);
    EXPECT_TRUE(c->linkAvailable());
    EXPECT_FALSE(c->linkOpen());
    EXPECT_EQ(column(c->customers(), "NAME").size(), 2);
    c->locateCustomer(3);

    // The selection dialog says it again and shows an empty list.
    auto list = c->firmList();
    EXPECT_FALSE(list->isActive());
    EXPECT_EQ(prompter.texts().size(), 2);

    // No accounting directory configured: nothing is asked and the link is off.
    prompter.clear();
    auto noPath = make(false);
    EXPECT_FALSE(noPath->linkAvailable());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

class VisitDataTest : public RecordsFixture
{
};

TEST_F(VisitDataTest, TopicsAreNumberedPerVisitAndTheVisitCannotBeDeleted)
{
    // Visit 1 has a single topic, numbered 4, to show that numbering goes on from the highest
    // number, not from the count.
    appendDb("Navstevy.db", {{"INTFIRMA", 1}, {"INTCIS", 1}, {"DATUM", QDate(2024, 3, 5)}, {"DOVOD", "Prvá"}});
    appendDb("Navstevy.db", {{"INTFIRMA", 1}, {"INTCIS", 2}, {"DATUM", QDate(2024, 4, 9)}, {"DOVOD", "Druhá"}});
    appendDb("Jednania.db", {{"INTFIRMA", 1}, {"INTNAVSTEVA", 1}, {"INTCIS", 4}, {"TEMA", "Ceny"}});
    // VisitData opens one visit by customer key and visit number, with the customer name used in
    // the caption.
    VisitData d(m_app->databasePath());
    d.open();
    ASSERT_TRUE(d.openVisit(1, 2, QStringLiteral("Alfa")));
    EXPECT_TRUE(d.caption().startsWith(QStringLiteral("Návšteva-Alfa - ")));
    EXPECT_TRUE(d.visitDescription().endsWith(QStringLiteral(" - Druhá")));
    EXPECT_FALSE(d.hasTopics());
    // Visit 2 has no topics, so the first new topic is 1 and carries visit number 2.
    d.newTopic();
    EXPECT_EQ(d.topics().value("INTCIS").toInt(), 1);
    EXPECT_EQ(d.topics().value("INTNAVSTEVA").toInt(), 2);
    d.topics().setValue("TEMA", QStringLiteral("Zľavy"));
    EXPECT_TRUE(d.topicDescription().endsWith(QStringLiteral(" - 1. Zľavy")));
    d.newTopic(); // posts the first one
    EXPECT_EQ(d.topics().value("INTCIS").toInt(), 2);
    d.topics().cancel();

    // The first visit's topics continue after its last number.
    ASSERT_TRUE(d.openVisit(1, 1, QStringLiteral("Alfa")));
    d.newTopic();
    EXPECT_EQ(d.topics().value("INTCIS").toInt(), 5);
    // postPending stores topic 5, so the delete removes a stored record and leaves topic 4.
    ASSERT_TRUE(d.postPending());
    d.deleteTopic();
    EXPECT_EQ(d.topics().recordCount(), 1);

    // Deleting the visit is refused without a word.
    EXPECT_FALSE(d.visits().remove());
    EXPECT_EQ(d.visit(), 1);
    EXPECT_FALSE(d.openVisit(1, 9, QStringLiteral("Alfa")));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

} // namespace
