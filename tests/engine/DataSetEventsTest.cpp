/*
 * Exercises the engine's data sets through Table and Query over the fixture's data directory. It
 * covers live queries with parameters and a changed order, which statements can be edited, and a
 * live query holding its file. It also covers the before and after hooks with their order,
 * row-level signals, and record filters. RowLog turns the row signals into short strings, and
 * column collects one field over the visible rows. fx.select reads the files back through a
 * separate statement, so the checks see what reached disk. DataSet::abort in a before hook makes
 * post or remove return false without a message, while a thrown EngineError reaches the caller and
 * leaves the record's state as it was.
 */
#include "EngineFixture.h"

#include "app/Prompter.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// column is the fixture's static helper, taken as a plain function pointer so tests call it
// without naming the fixture.
const auto column = &EngineFixture::column;

// Records the row signals of a data set as "C2" (changed), "I2" (inserted), "R2" (removed) and
// "D" (everything re-read).
struct RowLog
{
    // Each connection uses the data set as its context object, so it ends when the data set is
    // destroyed.
    explicit RowLog(DataSet& ds)
    {
        QObject::connect(&ds, &DataSet::rowChanged, &ds, [this](int r) { events << QStringLiteral("C%1").arg(r); });
        QObject::connect(&ds, &DataSet::rowInserted, &ds, [this](int r) { events << QStringLiteral("I%1").arg(r); });
        QObject::connect(&ds, &DataSet::rowRemoved, &ds, [this](int r) { events << QStringLiteral("R%1").arg(r); });
        QObject::connect(&ds, &DataSet::dataChanged, &ds, [this] { events << QStringLiteral("D"); });
    }
    // take hands back the events and empties the log, so each check sees only what happened since
    // the previous take.
    QStringList take() { return std::exchange(events, {}); }
    QStringList events;
};

TEST(LiveQuery, EditsInsertsAndDeletesWithParametersAndADescendingOrder)
{
    EngineFixture fx;
    // The :DRUH parameter is bound as a Short before open, and setRequestLive asks for an editable
    // result.
    Query q(fx.dir(), QStringLiteral("select * from Cisel.db where (DRUH=:DRUH)\norder by KOD"));
    q.setRequestLive(true);
    q.setParam(QStringLiteral("DRUH"), 0, Query::ParamType::Short);
    q.open();
    ASSERT_TRUE(q.canModify());
    EXPECT_EQ(column(q, QStringLiteral("KOD")), (QStringList{"1", "2", "3", "4"}));

    // Reordered descending by name (Slovak order: Cukor, Čaj, Hrach, Chlieb).
    q.setOrderLine(QStringLiteral("order by NAZOV desc"));
    // The query is opened again so the replaced order line takes effect.
    q.open();
    EXPECT_EQ(column(q, QStringLiteral("NAZOV")), (QStringList{"Chlieb", "Hrach", "Čaj", "Cukor"}));

    q.first();
    q.edit();
    q.setValue(QStringLiteral("NAZOV"), QStringLiteral("Chlieb biely"));
    EXPECT_TRUE(q.post());
    // The edited row stays at row 0; its new name would sort there anyway.
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_EQ(q.value(QStringLiteral("NAZOV")).toString(), QStringLiteral("Chlieb biely"));

    q.append();
    q.setValue(QStringLiteral("DRUH"), 0);
    q.setValue(QStringLiteral("KOD"), 5);
    q.setValue(QStringLiteral("NAZOV"), QStringLiteral("Ryža"));
    q.post();
    EXPECT_EQ(q.recNo(), 4); // a written row stays where it was added until the query is reopened

    // In descending name order KOD 2 (Cukor) is row 3 of five; removing it leaves four rows with
    // Ryža, formerly row 4, as the current one.
    ASSERT_TRUE(q.locate(QStringLiteral("KOD"), 2));
    EXPECT_TRUE(q.remove());
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.value(QStringLiteral("NAZOV")).toString(), QStringLiteral("Ryža")); // the next row

    // A second row with an existing key is refused; the record stays in insert state.
    q.append();
    q.setValue(QStringLiteral("DRUH"), 0);
    q.setValue(QStringLiteral("KOD"), 3);
    try {
        q.post();
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Porušenie kľúča"))) << e.message().toStdString();
    }
    // After the refused post the new record is still pending, so it must be cancelled or changed
    // before moving on.
    EXPECT_EQ(q.state(), DataSet::State::Insert);
    q.cancel();

    // The file shows Cukor gone, Chlieb renamed, Ryža added, and no second row with KOD 3.
    EXPECT_EQ(fx.select(QStringLiteral("select DRUH, KOD, NAZOV from Cisel.db order by DRUH, KOD")),
              (QStringList{"DRUH|KOD|NAZOV", "0|1|Čaj", "0|3|Chlieb biely", "0|4|Hrach", "0|5|Ryža", "1|1|Veľkoodber",
                           "1|2|Maloodber"}));

    // Another parameter value, same statement.
    q.close();
    // After close, the same statement is reopened with DRUH bound to 1.
    q.setParam(QStringLiteral("DRUH"), 1, Query::ParamType::Short);
    q.open();
    EXPECT_EQ(column(q, QStringLiteral("NAZOV")), (QStringList{"Veľkoodber", "Maloodber"}));
    q.first();
    q.edit();
    q.setValue(QStringLiteral("NAZOV"), QStringLiteral("Veľký odber"));
    q.post();
    // The edit reached the row with DRUH 1 and KOD 1, the first row in KOD order.
    EXPECT_EQ(fx.select(QStringLiteral("select NAZOV from Cisel.db where DRUH = 1 and KOD = 1")),
              (QStringList{"NAZOV", "Veľký odber"}));
}

TEST(LiveQuery, UpdateWritesOnlyTheChangedFields)
{
    EngineFixture fx;
    Query q(fx.dir(), QStringLiteral("select * from Pohyby.db where (INTFIRMA=:F) order by INTCIS"));
    q.setRequestLive(true);
    q.setParam(QStringLiteral("F"), 7, Query::ParamType::Integer);
    q.open();
    // Somebody else changes the price of the row this query has already read.
    fx.exec(QStringLiteral("update Pohyby.db set CENA = 99 where INTCIS = 1"));
    q.edit();
    q.setValue(QStringLiteral("MNOZSTVO"), 5.0);
    // Only MNOZSTVO is written, so the stale CENA the query still holds does not overwrite 99.
    q.post();
    q.next();
    q.edit();
    q.setValue(QStringLiteral("VAHA"), 1.5); // the same value: nothing to write
    q.post();
    // Row 3 keeps MNOZSTVO 3 and CENA 30, as the unchanged VAHA wrote nothing.
    EXPECT_EQ(
        fx.select(QStringLiteral("select INTCIS, MNOZSTVO, CENA from Pohyby.db where INTFIRMA = 7 order by INTCIS")),
        (QStringList{"INTCIS|MNOZSTVO|CENA", "1|5|99", "3|3|30"}));
}

TEST(LiveQuery, StatementsThatCannotBeEditedOpenReadOnly)
{
    EngineFixture fx;
    const struct
    {
        const char* statement;
        const char* refusal; // empty: editable
    } cases[] = {
        {"select z.* from Cisel.db z where z.DRUH = 1 order by z.KOD", ""},
        {"select KOD, NAZOV from cisel where DRUH = 1", ""},
        {"select * from Cisel.db where KOD in (1, 2) order by DRUH, KOD desc", ""},
        {"select KOD, NAZOV || '!' as N from Cisel.db", "nie je poľom"},
        {"select count(*) as N from Cisel.db", "nie je poľom"},
        {"select NAZOV as KOD from Cisel.db", "nie je poľom"},
        {"select DRUH, count(*) as N from Cisel.db group by DRUH", "jednej tabuľky"},
        {"select distinct DRUH from Cisel.db", "jednej tabuľky"},
        {"select p.INTCIS from Pohyby.db p, Cisel.db c where c.KOD = p.INTCIS", "viac tabuliek"},
        {"select p.INTCIS from Pohyby.db p inner join Sumar.db s on s.INTFIRMA = p.INTFIRMA", "viac tabuliek"},
        {"select * from YTOVARY.DBF", "dBASE"},
        {"select * from \"monthly.sql\"", "dBASE"},
    };
    // Table aliases, a bare table name, an IN list and a descending order stay editable; computed
    // or renamed columns, aggregates, grouping, distinct, several tables, dBASE files and the
    // quoted .sql source do not.
    for (const auto& c : cases) {
        Query q(fx.dir(), QString::fromUtf8(c.statement));
        q.setRequestLive(true);
        // Failures are tagged with the statement being tried.
        SCOPED_TRACE(c.statement);
        q.open();
        const QString refusal = QString::fromUtf8(c.refusal);
        // canModify must be true exactly for the statements with no refusal; for the rest edit
        // must throw a message containing the refusal phrase.
        EXPECT_EQ(q.canModify(), refusal.isEmpty()) << c.statement;
        if (refusal.isEmpty())
            continue;
        try {
            q.edit();
            ADD_FAILURE() << "editable: " << c.statement;
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(refusal)) << e.message().toStdString();
        }
    }
    // Without asking, a query stays read only.
    Query plain(fx.dir(), QStringLiteral("select * from Cisel.db"));
    plain.open();
    EXPECT_FALSE(plain.canModify());
    EXPECT_THROW(plain.edit(), EngineError);
}

TEST(LiveQuery, HoldsItsTableOpen)
{
    EngineFixture fx;
    Query q(fx.dir(), QStringLiteral("select * from Cisel.db"));
    q.setRequestLive(true);
    q.open();
    // While the live query is open, an exclusive open of its table fails; after close it succeeds.
    Table exclusive(fx.dir(), QStringLiteral("Cisel.db"));
    exclusive.setExclusive(true);
    EXPECT_THROW(exclusive.open(), EngineError);
    q.close();
    EXPECT_NO_THROW(exclusive.open());
}

TEST(DataSetEvents, BeforeDeleteRefusesSilentlyOrAfterAQuestion)
{
    EngineFixture fx;
    ScriptedPrompter prompter;
    // The guard makes the scripted prompter the one Prompter::current returns for this test.
    PrompterGuard guard(prompter);
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    t.setIndexFieldNames(QStringLiteral("DRUH;KOD"));
    int afterDelete = 0;
    // Three outcomes: DRUH 1 aborts silently, KOD 4 throws, anything else asks and aborts on No.
    t.setBeforeDelete([](DataSet& ds) {
        if (ds.value(QStringLiteral("DRUH")).toInt() == 1)
            DataSet::abort(); // customer groups are never deleted here
        if (ds.value(QStringLiteral("KOD")).toInt() == 4)
            throw EngineError(QStringLiteral("Skupina sa používa."));
        if (!Prompter::current().confirm(
                QStringLiteral("Zmazať skupinu %1?").arg(ds.value(QStringLiteral("NAZOV")).toString())))
            DataSet::abort();
    });
    t.setAfterDelete([&](DataSet&) { ++afterDelete; });
    t.open();
    RowLog log(t);

    // Group (1, 2) is refused by abort: remove returns false and no question is shown.
    ASSERT_TRUE(t.locate(QStringList{"DRUH", "KOD"}, QVariantList{1, 2}));
    EXPECT_FALSE(t.remove());
    EXPECT_TRUE(prompter.shown().isEmpty());

    ASSERT_TRUE(t.locate(QStringList{"DRUH", "KOD"}, QVariantList{0, 4}));
    t.edit();
    t.setValue(QStringLiteral("NAZOV"), QStringLiteral("Hrášok"));
    EXPECT_THROW(t.remove(), EngineError);
    EXPECT_EQ(t.state(), DataSet::State::Edit); // the refused delete leaves the edit alone
    t.cancel();
    // The events caused by the edit and cancel are dropped so the next checks start from an empty
    // log.
    log.take();

    ASSERT_TRUE(t.locate(QStringList{"DRUH", "KOD"}, QVariantList{0, 2}));
    // Answering No aborts the delete: no row lost, no after-delete call and no row signal.
    prompter.answerNext(Prompter::No);
    EXPECT_FALSE(t.remove());
    EXPECT_EQ(prompter.texts(), QStringList{"Zmazať skupinu Cukor?"});
    EXPECT_EQ(t.recordCount(), 6);
    EXPECT_EQ(afterDelete, 0);
    EXPECT_TRUE(log.take().isEmpty());

    // Answering Yes deletes row 1, the (0, 2) group in DRUH;KOD order, reports R1 and leaves the
    // cursor on the next row, Chlieb.
    prompter.answerNext(Prompter::Yes);
    EXPECT_TRUE(t.remove());
    EXPECT_EQ(afterDelete, 1);
    EXPECT_EQ(log.take(), QStringList{"R1"});
    EXPECT_EQ(t.value(QStringLiteral("NAZOV")).toString(), QStringLiteral("Chlieb"));
    EXPECT_EQ(fx.select(QStringLiteral("select count(*) as N from Cisel.db where DRUH = 0 and KOD = 2")),
              (QStringList{"N", "0"}));
}

TEST(DataSetEvents, PostCancelAndScrollHandlersRunInOrder)
{
    EngineFixture fx;
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    t.setIndexFieldNames(QStringLiteral("DRUH;KOD"));
    QStringList events;
    // note makes a handler that logs the event name with the current row number.
    auto note = [&](const char* what) {
        return [&events, what](DataSet& ds) { events << QStringLiteral("%1@%2").arg(what).arg(ds.recNo()); };
    };
    t.setAfterScroll(note("scroll"));
    t.setAfterPost(note("post"));
    t.setAfterCancel(note("cancel"));
    bool refusePost = false;
    t.setBeforePost([&](DataSet&) {
        if (refusePost)
            DataSet::abort();
    });
    t.open();
    t.next();
    t.edit();
    t.setValue(QStringLiteral("NAZOV"), QStringLiteral("Cukríky"));
    t.post();
    t.edit();
    t.cancel();
    t.insert();
    t.cancel();
    // Post and cancel each log their own event at row 1, opening and next log scrolls, and every
    // cancel is logged at row 1 where the cursor stays.
    EXPECT_EQ(events, (QStringList{"scroll@0", "scroll@1", "post@1", "cancel@1", "scroll@1", "cancel@1", "scroll@1"}));

    // A refused post keeps the record in edit state and the cursor where it is.
    events.clear();
    refusePost = true;
    t.edit();
    t.setValue(QStringLiteral("NAZOV"), QStringLiteral("Cukor"));
    // A refused post returns false; next then leaves the cursor on row 1, the record stays in edit
    // state and no handler runs.
    EXPECT_FALSE(t.post());
    t.next();
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(t.state(), DataSet::State::Edit);
    EXPECT_TRUE(events.isEmpty());
    refusePost = false;
    t.cancel();
    // Cancel restores the last posted value, not the refused one.
    EXPECT_EQ(t.value(QStringLiteral("NAZOV")).toString(), QStringLiteral("Cukríky"));
}

TEST(DataSetEvents, RowsAreReportedOneByOne)
{
    EngineFixture fx;
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    t.setIndexFieldNames(QStringLiteral("DRUH;KOD"));
    t.open();
    RowLog log(t);
    const int nazov = t.fieldIndex(QStringLiteral("NAZOV"));

    t.moveTo(2);
    t.edit();
    t.setValue(QStringLiteral("NAZOV"), QStringLiteral("Chlieb ražný"));
    t.post();
    // Editing and posting row 2 reports that row changed twice.
    EXPECT_EQ(log.take(), (QStringList{"C2", "C2"}));

    // A record inserted before row 2 shows there; the rows from there on one further down.
    t.insert();
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(t.valueAt(3, nazov).toString(), QStringLiteral("Chlieb ražný"));
    EXPECT_EQ(t.recordCount(), 6);
    t.cancel();
    EXPECT_EQ(t.recNo(), 2);
    // Inserting reports I2 and cancelling reports R2, with the cursor left on row 2.
    EXPECT_EQ(log.take(), (QStringList{"I2", "R2"}));

    t.insert();
    t.setValue(QStringLiteral("DRUH"), 0);
    t.setValue(QStringLiteral("KOD"), 9);
    t.post();
    // The posted record (0, 9) stays at row 2 instead of moving to its key position, so row 3 is
    // still Chlieb ražný.
    EXPECT_EQ(t.valueAt(3, nazov).toString(), QStringLiteral("Chlieb ražný"));
    t.append();
    t.setValue(QStringLiteral("DRUH"), 3);
    t.setValue(QStringLiteral("KOD"), 1);
    t.post();
    EXPECT_EQ(t.recNo(), 7);
    t.first();
    t.remove();
    // Each inserted and posted record gives one insert and three change signals at its row;
    // deleting the first row gives R0.
    EXPECT_EQ(log.take(), (QStringList{"I2", "C2", "C2", "C2", "I7", "C7", "C7", "C7", "R0"}));

    // While controls are disabled nothing is reported row by row: one re-read at the end.
    t.disableControls();
    t.edit();
    t.setValue(QStringLiteral("NAZOV"), QStringLiteral("Čaj čierny"));
    t.post();
    t.enableControls();
    EXPECT_EQ(log.take(), QStringList{"D"});
}

TEST(DataSetEvents, RecordFilterHidesRowsOfTablesAndQueries)
{
    EngineFixture fx;
    // Firms with a summary in March: only firm 9, whose one movement is the last row.
    Table march(fx.dir(), QStringLiteral("Sumar.db"));
    // The string filter leaves only the summaries of March.
    march.setFilter(QStringLiteral("MESIAC=3"));
    march.setFiltered(true);
    march.open();
    // A firm is tracked when the filtered summary table finds it; a null lookup result means it
    // has no March summary.
    auto tracked = [&](const DataSet& ds) {
        return !march
                    .lookup({QStringLiteral("INTFIRMA")}, {ds.value(QStringLiteral("INTFIRMA"))},
                            QStringLiteral("INTFIRMA"))
                    .isNull();
    };

    Query q(fx.dir(), QStringLiteral("select * from Pohyby.db order by INTCIS"));
    // The query's record filter keeps only the tracked firm's movement, INTCIS 4.
    q.setOnFilterRecord(tracked);
    q.open();
    EXPECT_EQ(column(q, QStringLiteral("INTCIS")), QStringList{"4"});

    Table t(fx.dir(), QStringLiteral("Pohyby.db"));
    t.setIndexFieldNames(QStringLiteral("INTCIS"));
    t.open();
    // Set after open, the opposite filter hides row 4 at once.
    t.setOnFilterRecord([&](const DataSet& ds) { return !tracked(ds); });
    EXPECT_EQ(column(t, QStringLiteral("INTCIS")), (QStringList{"1", "2", "3"}));
    // locate and lookup skip hidden rows: INTCIS 4 is not found, while firm 7's lookup gives its
    // first visible movement, INTCIS 1.
    EXPECT_FALSE(t.locate(QStringLiteral("INTCIS"), 4));
    EXPECT_TRUE(t.lookup({QStringLiteral("INTCIS")}, {4}, QStringLiteral("INTFIRMA")).isNull());
    EXPECT_EQ(t.lookup({QStringLiteral("INTFIRMA")}, {7}, QStringLiteral("INTCIS")).toInt(), 1);

    // The filter sees calculated fields too.
    Table c(fx.dir(), QStringLiteral("Cisel.db"));
    c.setIndexFieldNames(QStringLiteral("DRUH;KOD"));
    c.addCalculatedField({QStringLiteral("DLHY"), FieldType::Boolean, 0, 0});
    // DLHY is true when the name has more than five characters.
    c.setOnCalcFields([](DataSet& ds) {
        ds.setValue(QStringLiteral("DLHY"), ds.value(QStringLiteral("NAZOV")).toString().size() > 5);
    });
    c.setOnFilterRecord([](const DataSet& ds) { return ds.value(QStringLiteral("DLHY")).toBool(); });
    c.open();
    // Chlieb, Veľkoodber and Maloodber pass; five-letter names such as Cukor and Hrach do not.
    EXPECT_EQ(column(c, QStringLiteral("NAZOV")), (QStringList{"Chlieb", "Veľkoodber", "Maloodber"}));
    // An empty filter function removes the filter, and all six rows count again.
    c.setOnFilterRecord({});
    EXPECT_EQ(c.recordCount(), 6);
}

} // namespace
