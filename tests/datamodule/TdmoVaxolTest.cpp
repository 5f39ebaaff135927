/*
 * Tests TdmoVaxol's index repair against an application opened on year 2024 and stock 1. fileOf
 * maps a catalogue table name to its file in either the database or the stock directory.
 * expectIndexesAsCatalogued compares a file's on-disk primary key and secondary indexes with the
 * catalogue entry. Failures reach the user through the scripted prompter. Gauge steps are counted
 * by a ScriptedProgress, which is the fixture's own for reindexAll and one made in the test for
 * reindexTables. In these tests table number 6 selects NAVSTEVY and 19 selects PLAN, while 22 and
 * -1 are refused.
 */
#include "AppFixture.h"

#include "data/Catalogue.h"
#include "data/TdmoVaxol.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableFile.h"

#include <QFile>

namespace {

class TdmoVaxolTest : public AppFixture
{
protected:
    TdmoVaxolTest()
    {
        writeIni(QStringLiteral("[Vaxol]\nObchodnik=0\nYear=2024\nStockID=1\n"));
        app = makeApp();
        app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));
        prompter.clear();
        // The progress object is replaced after openYear, so the captions, steps and finishes
        // checked later come only from the test's own calls.
        progress = ScriptedProgress();
    }

    QString fileOf(const QString& table) const
    {
        const CatalogueTable& t = Catalogue::table(table);
        // The file name is appended straight to the directory path, so both paths must already end
        // in a separator.
        return (t.directory == DirectoryKind::Database ? app->databasePath() : app->getStockPath()) + t.fileName;
    }

    void expectIndexesAsCatalogued(const QString& table) const
    {
        const TableDef def = TableFile::readDef(fileOf(table));
        EXPECT_EQ(def.primaryKey, Catalogue::table(table).def.primaryKey) << table.toStdString();
        EXPECT_EQ(def.secondaryIndexes, Catalogue::table(table).def.secondaryIndexes) << table.toStdString();
    }

    // The engine refuses a second visit with the same customer and number while the table's key
    // index exists, throwing EngineError from post.
    void addVisit(Table& visits, int customer, int number)
    {
        visits.append();
        visits.setValue(QStringLiteral("INTFIRMA"), customer);
        visits.setValue(QStringLiteral("INTCIS"), number);
        visits.setValue(QStringLiteral("DOVOD"), QStringLiteral("návšteva"));
        visits.post();
    }

    std::unique_ptr<TRukApplication> app;
};

} // namespace

TEST_F(TdmoVaxolTest, AllTablesWithOneMissingReportOneErrorAndRebuildTheRest)
{
    // Every table loses all its indexes first, so reindexAll has all of them to rebuild; then the
    // JEDNANIA file is deleted.
    for (const CatalogueTable& t : Catalogue::tables())
        TableFile::dropAllIndexes(fileOf(t.name()));
    ASSERT_TRUE(QFile::remove(fileOf(QStringLiteral("JEDNANIA"))));

    // The return value counts the tables that could not be done: here only the missing one.
    EXPECT_EQ(TdmoVaxol::reindexAll(*app), 1);

    // The missing table is reported once, by file name, as a message without an icon.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.texts().first().contains(QStringLiteral("Jednania.db")))
        << prompter.texts().first().toStdString();
    EXPECT_EQ(prompter.shown().first().icon, Prompter::Icon::None);
    for (const CatalogueTable& t : Catalogue::tables())
        if (t.name() != QLatin1String("JEDNANIA"))
            expectIndexesAsCatalogued(t.name());
    EXPECT_FALSE(QFile::exists(fileOf(QStringLiteral("JEDNANIA")))); // not made up by the repair

    EXPECT_EQ(progress.captions, QStringList{QStringLiteral("Reindexácia")});
    EXPECT_EQ(progress.steps, 32 + 1); // JEDNANIA's one step is missing, the final one is there
    EXPECT_EQ(progress.maximum(), TdmoVaxol::AllTablesGaugeMaximum);
    EXPECT_EQ(progress.position(), 32);
    // The progress window is finished once and closed even though one table failed.
    EXPECT_EQ(progress.finishes, 1);
    EXPECT_FALSE(progress.isOpen());
}

TEST_F(TdmoVaxolTest, FullRunStepsTheGaugeThirtyThreeTimesClippedAtItsMaximum)
{
    ScriptedProgress gauge;
    // The gauge runs from 0 to 32, so the 33 steps of a full run overrun it and its position stops
    // at the maximum.
    gauge.start(QString(), QString(), 0, 32);
    EXPECT_EQ(TdmoVaxol::reindexTables(gauge, TdmoVaxol::AllTables, app->getStockPath(), app->databasePath()), 0);
    EXPECT_EQ(gauge.steps, 33);
    EXPECT_EQ(gauge.position(), 32);
    EXPECT_TRUE(prompter.shown().isEmpty());
    // Table numbers out of range throw EngineError instead of being reported through the prompter.
    EXPECT_THROW(TdmoVaxol::reindexTables(gauge, 22, app->getStockPath(), app->databasePath()), EngineError);
    EXPECT_THROW(TdmoVaxol::reindexTables(gauge, -1, app->getStockPath(), app->databasePath()), EngineError);
}

TEST_F(TdmoVaxolTest, DroppedIndexesAreRebuiltAndKeysRefuseDuplicates)
{
    const QString navstevy = fileOf(QStringLiteral("NAVSTEVY"));
    {
        Table visits(app->databasePath(), QStringLiteral("NAVSTEVY.DB"));
        visits.open();
        addVisit(visits, 7, 1);
        addVisit(visits, 7, 2);
        addVisit(visits, 8, 1);
        // A second visit of one customer with the same number is refused by the engine.
        EXPECT_THROW(addVisit(visits, 7, 2), EngineError);
        // The refused post leaves a pending record; cancel discards it before the table goes out
        // of scope.
        visits.cancel();
    }
    TableFile::dropAllIndexes(navstevy);
    EXPECT_TRUE(TableFile::indexes(navstevy).isEmpty());

    ScriptedProgress gauge;
    gauge.start(QString(), QString(), 0, 10);
    // Rebuilding table 6 alone takes two gauge steps and returns no errors.
    EXPECT_EQ(TdmoVaxol::reindexTables(gauge, 6, app->getStockPath(), app->databasePath()), 0);
    EXPECT_EQ(gauge.steps, 2);
    expectIndexesAsCatalogued(QStringLiteral("NAVSTEVY"));

    // The lower-case name without extension opens the same file, still holding the three visits.
    Table visits(app->databasePath(), QStringLiteral("navstevy"));
    visits.setIndexFieldNames(QStringLiteral("INTFIRMA;INTCIS"));
    visits.open();
    EXPECT_EQ(visits.recordCount(), 3);
    // The rebuilt key index finds (8, 1) and again refuses a second row with that key.
    EXPECT_TRUE(visits.findKey({8, 1}));
    EXPECT_THROW(addVisit(visits, 8, 1), EngineError);
}

TEST_F(TdmoVaxolTest, DuplicateKeysLeftWithoutIndexAreReported)
{
    const QString plan = fileOf(QStringLiteral("PLAN"));
    // Without indexes, two rows with the same INTFIRMA, INTZAKSK, INTTOVSK and MESIAC can be
    // written.
    TableFile::dropAllIndexes(plan);
    {
        Table table(app->getStockPath(), QStringLiteral("Plan.db"));
        table.open();
        for (int i = 0; i < 2; ++i) {
            table.append();
            table.setValue(QStringLiteral("INTFIRMA"), 5);
            table.setValue(QStringLiteral("INTZAKSK"), 0);
            table.setValue(QStringLiteral("INTTOVSK"), 1);
            table.setValue(QStringLiteral("MESIAC"), 3);
            table.post();
        }
    }
    ScriptedProgress gauge;
    // The rebuild then fails on the duplicate key: one error, one message naming Plan.db, and no
    // gauge step for the failed table.
    EXPECT_EQ(TdmoVaxol::reindexTables(gauge, 19, app->getStockPath(), app->databasePath()), 1);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.texts().first().contains(QStringLiteral("Plan.db")));
    EXPECT_EQ(gauge.steps, 0);
}

// A reindexing killed between dropping an index and adding it again leaves the table without it:
// the check that runs before the tables are opened adds what the catalogue names and is missing.
TEST_F(TdmoVaxolTest, MissingIndexesAreAddedAgainAndPresentOnesKept)
{
    // POHYBY loses two of its indexes and ZAKAZN all of them, while CISEL is left whole.
    TableFile::deleteIndex(fileOf(QStringLiteral("POHYBY")), QStringLiteral("primar"));
    TableFile::deleteIndex(fileOf(QStringLiteral("POHYBY")), QStringLiteral("DATUM"));
    TableFile::dropAllIndexes(fileOf(QStringLiteral("ZAKAZN")));
    QFile::remove(fileOf(QStringLiteral("JEDNANIA"))); // a missing table is not this check's business

    // Each index added comes back as "file: index name", ZAKAZN's before POHYBY's, each table's in
    // catalogue order; the missing JEDNANIA adds nothing.
    EXPECT_EQ(TdmoVaxol::restoreMissingIndexes(app->getStockPath(), app->databasePath()),
              (QStringList{QStringLiteral("Zakazn.db: primar"), QStringLiteral("Zakazn.db: NAME"),
                           QStringLiteral("Pohyby.db: primar"), QStringLiteral("Pohyby.db: DATUM")}));
    // CISEL is checked too, to show that indexes already present are kept.
    for (const char* table : {"POHYBY", "ZAKAZN", "CISEL"})
        expectIndexesAsCatalogued(QLatin1String(table));
    // A second run has nothing left to add, and neither run shows a message.
    EXPECT_TRUE(TdmoVaxol::restoreMissingIndexes(app->getStockPath(), app->databasePath()).isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty());
}
