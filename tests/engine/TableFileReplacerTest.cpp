// Replacing a table file: what a killed writer left beside the old table is settled first, the
// local file of the name is found in any letter case, a link is replaced and never written
// through, and a refused replacement leaves the old table and no temporary file.
#include "TestSupport.h"

#include "LockHolder.h"

#include "engine/EngineError.h"
#include "engine/ProgramLocks.h"
#include "engine/SqliteDb.h"
#include "engine/TableFileReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace {

// A table POHYBY of rows tagged tag, wide enough to span many pages.
QString makeTable(const QString& path, int rows, const QString& tag)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    SqliteDb db(path);
    db.exec(QStringLiteral("CREATE TABLE POHYBY (ID INTEGER PRIMARY KEY, TAG CHAR(10), PAD CHAR(200))"));
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO POHYBY SELECT i, '%2', printf('%0200d', i) FROM n")
                .arg(rows)
                .arg(tag));
    return path;
}

// "rows|tags|integrity" as a program opening the table for writing sees it.
QString contents(const QString& path)
{
    SqliteDb db(path);
    return QStringLiteral("%1|%2|%3")
        .arg(db.scalar(QStringLiteral("select count(*) from POHYBY")).toString(),
             db.scalar(QStringLiteral("select group_concat(distinct TAG) from POHYBY")).toString(),
             db.scalar(QStringLiteral("PRAGMA integrity_check")).toString());
}

// The directory's files, temporary ones included; the lock file that table opens leave is no
// table's.
QStringList entries(const QString& dir)
{
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(ProgramLocks::lockFileName());
    return names;
}

const QString kHalfDone = QStringLiteral("UPDATE POHYBY SET TAG = 'half'; DELETE FROM POHYBY WHERE ID > 100");

TEST(TableFileReplacer, JournalOfAKilledWriterIsSettledBeforeTheNewTableTakesItsPlace)
{
    TempDir dir;
    const QString local = makeTable(dir.file("data/Pohyby.db"), 3000, QStringLiteral("old"));
    testsupport::killWriterInTransaction(local, kHalfDone);
    // Leftovers of other kinds and spellings go too.
    dir.write("data/POHYBY.DB-WAL", "stale");
    dir.write("data/pohyby.db-shm", "stale");
    const QString source = makeTable(dir.file("other/POHYBY.DB"), 500, QStringLiteral("new"));

    TableFileReplacer::copy(source, dir.file("data"), QStringLiteral("pohyby.db"));

    EXPECT_EQ(entries(dir.file("data")), QStringList{"Pohyby.db"}) << "replaced under the local spelling, nothing left";
    EXPECT_EQ(contents(local), QStringLiteral("500|new|ok"));
}

TEST(TableFileReplacer, LinkOfTheNameIsReplacedNotWrittenThrough)
{
    TempDir dir;
    const QString outside = makeTable(dir.file("outside.db"), 10, QStringLiteral("outside"));
    QDir().mkpath(dir.file("data"));
    ASSERT_TRUE(QFile::link(outside, dir.file("data/Pohyby.db")));
    const QString source = makeTable(dir.file("other/Pohyby.db"), 20, QStringLiteral("new"));

    TableFileReplacer::copy(source, dir.file("data"), QStringLiteral("Pohyby.db"));

    EXPECT_FALSE(QFileInfo(dir.file("data/Pohyby.db")).isSymLink());
    EXPECT_EQ(contents(dir.file("data/Pohyby.db")), QStringLiteral("20|new|ok"));
    EXPECT_EQ(contents(outside), QStringLiteral("10|outside|ok"));
}

TEST(TableFileReplacer, RefusedReplacementLeavesTheOldTable)
{
    TempDir dir;
    const QString local = makeTable(dir.file("data/Pohyby.db"), 3000, QStringLiteral("old"));
    const QString source = makeTable(dir.file("other/Pohyby.db"), 20, QStringLiteral("new"));
    {
        // Another program has the table open.
        testsupport::LockHolder other({QStringLiteral("shared"), local});
        ASSERT_TRUE(other.held()) << other.output().constData();
        try {
            TableFileReplacer::copy(source, dir.file("data"), QStringLiteral("pohyby.db"));
            ADD_FAILURE() << "replaced under another program";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("používaná iným programom"))) << e.what();
        }
    }
    EXPECT_EQ(entries(dir.file("data")), QStringList{"Pohyby.db"});
    {
        // Another program is still writing the table: its journal is not a crash's leftover.
        testsupport::WriterProcess writer(local, kHalfDone);
        try {
            TableFileReplacer::copy(source, dir.file("data"), QStringLiteral("Pohyby.db"));
            ADD_FAILURE() << "replaced under a live writer";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("používa iný program"))) << e.what();
        }
    }
    EXPECT_EQ(entries(dir.file("data")), (QStringList{"Pohyby.db", "Pohyby.db-journal"}));

    // A source that cannot be read.
    EXPECT_THROW(TableFileReplacer::copy(dir.file("other/none.db"), dir.file("data"), QStringLiteral("Pohyby.db")),
                 EngineError);
    EXPECT_EQ(entries(dir.file("data")), (QStringList{"Pohyby.db", "Pohyby.db-journal"}));
    EXPECT_EQ(contents(local), QStringLiteral("3000|old|ok"))
        << "the writer's journal rolled back, not the old rows lost";
    EXPECT_EQ(entries(dir.file("data")), QStringList{"Pohyby.db"});
}

} // namespace
