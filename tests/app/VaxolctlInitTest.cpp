/*
 * Runs the built vaxolctl program as a separate process and checks its init and reindex commands
 * from the outside, then its help and argument errors. Each test works in its own TempDir. Init is
 * given a database folder and an ini file, and the test then inspects the alias file beside the
 * ini, the folders created, and table definitions read back through TableFile and Catalogue. The
 * first test's steps depend on each other in order: init, a refused second init, a forced init,
 * reindex with a year and store, and reindex after a table is deleted.
 */
#include "TestSupport.h"

#include "app/Aliases.h"
#include "app/IniFile.h"
#include "data/Catalogue.h"
#include "engine/TableFile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Every test goes through here, so each call starts a fresh vaxolctl process. The ProcessResult
// carries the exit code and the captured output and error bytes that the assertions read.
ProcessResult vaxolctl(const QStringList& args)
{
    return runProcess(builtProgram(QStringLiteral("vaxolctl")), args);
}

} // namespace

TEST(VaxolctlInitTest, InitBuildsADatabaseThatReindexes)
{
    TempDir dir;
    const QString ini = dir.file(QStringLiteral("Vaxol.ini"));
    const QString db = dir.file(QStringLiteral("nova"));
    // The ini file is created with a single [Vaxol] key before init runs, so the command gets an
    // existing configuration to work with.
    IniFile(ini).writeString(QStringLiteral("Vaxol"), QStringLiteral("Obchodnik"), QStringLiteral("0"));

    // Init takes the database folder as a positional argument and the ini file through --ini. No
    // alias file is passed, and the test expects Aliases.ini beside the ini in the same TempDir.
    ProcessResult r = vaxolctl({QStringLiteral("init"), db, QStringLiteral("--ini"), ini});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const Aliases aliases(dir.file(QStringLiteral("Aliases.ini")));
    // The VAXOL alias must point at the new folder with a trailing slash; for example, <tmp>/nova
    // must be stored as <tmp>/nova/.
    EXPECT_EQ(aliases.path(QStringLiteral("VAXOL")), db + QStringLiteral("/"));
    // Each of these subfolders must exist as a directory. The failing name is streamed into the
    // message, so a missing one is identified.
    for (const char* sub : {"SAMPLE/STOCK", "SAMPLE/SHARED", "SAMPLE/TRANSFER", "SAMPLE/Zoltshared", "SAMPLE/Zoltyear",
                            "TRANSFER", "TEMP"})
        EXPECT_TRUE(QFileInfo(db + QLatin1Char('/') + QLatin1String(sub)).isDir()) << sub;

    // A non-empty directory is refused; --force completes what is missing and keeps the rest.
    QFile::remove(db + QStringLiteral("/Plan.db"));
    // Cisel.db is captured before the forced init so that the byte comparison afterwards proves
    // --force left an existing table untouched.
    const QByteArray cisel = readFile(db + QStringLiteral("/Cisel.db"));
    // Removing one template table makes the folder incomplete, which gives --force something to
    // restore.
    QFile::remove(db + QStringLiteral("/SAMPLE/STOCK/Plan.db"));
    r = vaxolctl({QStringLiteral("init"), db, QStringLiteral("--ini"), ini});
    // The folder is now non-empty, so a plain init must fail with the non-empty message and must
    // not recreate the removed table.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("nie je prázdny"))) << r.err.constData();
    EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral("/SAMPLE/STOCK/Plan.db")));
    // With --force the same call succeeds, restores SAMPLE/STOCK/Plan.db and leaves Cisel.db
    // byte-identical.
    r = vaxolctl({QStringLiteral("init"), db, QStringLiteral("--ini"), ini, QStringLiteral("--force")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(QFileInfo::exists(db + QStringLiteral("/SAMPLE/STOCK/Plan.db")));
    EXPECT_EQ(readFile(db + QStringLiteral("/Cisel.db")), cisel);

    // reindex with a selection switches to the new store and rebuilds every table.
    r = vaxolctl({QStringLiteral("reindex"), QStringLiteral("--ini"), ini, QStringLiteral("--year"),
                  QStringLiteral("2024"), QStringLiteral("--store"), QStringLiteral("1")});
    // The selection of 2024, store 1, gets its own folder under <db>/2024/STOCKS/1. The Pohyby
    // table there must carry exactly the secondary indexes that the Catalogue defines for POHYBY.
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(TableFile::readDef(db + QStringLiteral("/2024/STOCKS/1/Pohyby.db")).secondaryIndexes,
              Catalogue::table(QStringLiteral("POHYBY")).def.secondaryIndexes);
    // The selection is persisted: StockID in the [Vaxol] section of the ini becomes 1.
    EXPECT_EQ(IniFile(ini).readString(QStringLiteral("Vaxol"), QStringLiteral("StockID")), QStringLiteral("1"));

    // A missing table fails the command with the engine's message.
    QFile::remove(db + QStringLiteral("/2024/STOCKS/1/Sumar.db"));
    // This reindex has no --year or --store, so it works on the selection saved by the previous
    // call. That is why deleting Sumar.db from store 1's folder makes it fail.
    r = vaxolctl({QStringLiteral("reindex"), QStringLiteral("--ini"), ini});
    EXPECT_NE(r.exitCode, 0);
    // The error output must name the missing file, which shows that the engine's message reaches
    // the user rather than a generic failure.
    EXPECT_TRUE(r.err.contains("Sumar.db")) << r.err.constData();
}

// An existing Vaxol alias that points at a different folder blocks init: the command fails before
// creating the new folder, and the alias file still maps Vaxol to the old folder.
TEST(VaxolctlInitTest, AnAliasOfAnotherDirectoryIsKept)
{
    TempDir dir;
    const QString ini = dir.file(QStringLiteral("Vaxol.ini"));
    // The alias points at a folder that is never created; init must still refuse rather than
    // repoint the alias.
    Aliases(dir.file(QStringLiteral("Aliases.ini")))
        .setPath(QStringLiteral("Vaxol"), dir.file(QStringLiteral("stara")));
    const ProcessResult r =
        vaxolctl({QStringLiteral("init"), dir.file(QStringLiteral("nova")), QStringLiteral("--ini"), ini});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("nova"))));
    EXPECT_EQ(Aliases(dir.file(QStringLiteral("Aliases.ini"))).path(QStringLiteral("Vaxol")),
              dir.file(QStringLiteral("stara")));
}

// Help and validation messages must use the Slovak wording, and the English word "Usage" must not
// appear in the help.
TEST(VaxolctlInitTest, CommandLineHelpAndErrorsAreSlovak)
{
    const ProcessResult help = vaxolctl({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(help.out).contains(QStringLiteral("Použitie"))) << help.out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(help.out).contains(QStringLiteral("Príkazy:"))) << help.out.toStdString();
    EXPECT_FALSE(QString::fromUtf8(help.out).contains(QStringLiteral("Usage"))) << help.out.toStdString();

    TempDir dir;
    const ProcessResult wrongMonth =
        vaxolctl({QStringLiteral("report"), QStringLiteral("yearly"), QStringLiteral("--month"), QStringLiteral("13"),
                  QStringLiteral("--pdf"), dir.file(QStringLiteral("x.pdf"))});
    // Month 13 is outside 1 to 12, so the report is refused while its arguments are parsed and no
    // PDF is written.
    EXPECT_NE(wrongMonth.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(wrongMonth.err).contains(QStringLiteral("Hodnota 13 nie je v rozsahu 1 až 12")))
        << wrongMonth.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("x.pdf"))));

    // Init accepts a single positional folder, so the extra argument b must be rejected as
    // unexpected.
    const ProcessResult unknown = vaxolctl({QStringLiteral("init"), QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(unknown.err).contains(QStringLiteral("nečakal"))) << unknown.err.toStdString();
}
