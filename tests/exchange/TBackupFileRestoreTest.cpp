// Restoring: the restore modes, the target names (never outside the target directory) and
// damaged archives.
#include "ArchiveTestSupport.h"
#include "TestSupport.h"

#include "app/Prompter.h"
#include "engine/ProgramLocks.h"
#include "engine/SqliteDb.h"
#include "exchange/BackupFileError.h"
#include "exchange/DosFileTime.h"
#include "exchange/TBackupFile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace archivetest;
using testsupport::readFile;
using testsupport::TempDir;

namespace {

// The stored modification time; local targets are set one day before it, one day after it, or to
// it exactly.
const QDateTime StoredTime(QDate(2023, 5, 17), QTime(14, 30, 22));

// How the file at the restore target stands before the restore, compared with the stored time.
enum class TargetState { Missing, Older, Same, Newer };

struct ModeCase
{
    TBackupFile::RestoreModeType mode;
    TargetState state;
    bool restored;
};

class TBackupFileRestoreMode : public testing::TestWithParam<ModeCase>
{
};

TEST_P(TBackupFileRestoreMode, DecidesByExistenceAndAge)
{
    const ModeCase& c = GetParam();
    TempDir dir;
    const QString source = dir.write("src/a.txt", "archived");
    setModified(source, StoredTime);
    TBackupFile backup;
    ASSERT_TRUE(backup.backup({source}, dir.file("a.dat")));

    const QString target = dir.file("out/a.txt");
    if (c.state != TargetState::Missing) {
        dir.write("out/a.txt", "local");
        // Older means one day before the stored time, Newer one day after it, and Same exactly the
        // stored time.
        const int days = c.state == TargetState::Older ? -1 : c.state == TargetState::Newer ? 1 : 0;
        setModified(target, StoredTime.addDays(days));
    }
    // The out directory exists even in the Missing cases, where no local file is placed in it.
    QDir().mkpath(dir.file("out"));
    TBackupFile restore;
    restore.setRestoreMode(c.mode);
    // A file skipped by the mode does not fail the restore: it still returns true, and filesDone
    // counts only the files written.
    ASSERT_TRUE(restore.restore(dir.file("a.dat"), dir.file("out")));
    EXPECT_EQ(restore.filesDone(), c.restored ? 1 : 0);
    // A skipped Missing target is expected to read as empty bytes.
    const QByteArray expected = c.restored ? "archived" : c.state == TargetState::Missing ? "" : "local";
    EXPECT_EQ(readFile(target), expected);
}

// The rows show the rules. rmAll restores both when the file is missing and when it is newer.
// rmNoOverwrite restores only when no file is there. rmNewer restores when the file is missing or
// older. rmExisting restores only over an existing file. rmExistingNewer restores only over an
// existing older file. A file of the same age counts as not older.
INSTANTIATE_TEST_SUITE_P(Table, TBackupFileRestoreMode,
                         testing::Values(ModeCase{TBackupFile::rmAll, TargetState::Missing, true},
                                         ModeCase{TBackupFile::rmAll, TargetState::Newer, true},
                                         ModeCase{TBackupFile::rmNoOverwrite, TargetState::Missing, true},
                                         ModeCase{TBackupFile::rmNoOverwrite, TargetState::Older, false},
                                         ModeCase{TBackupFile::rmNewer, TargetState::Missing, true},
                                         ModeCase{TBackupFile::rmNewer, TargetState::Older, true},
                                         ModeCase{TBackupFile::rmNewer, TargetState::Same, false},
                                         ModeCase{TBackupFile::rmNewer, TargetState::Newer, false},
                                         ModeCase{TBackupFile::rmExisting, TargetState::Missing, false},
                                         ModeCase{TBackupFile::rmExisting, TargetState::Newer, true},
                                         ModeCase{TBackupFile::rmExistingNewer, TargetState::Missing, false},
                                         ModeCase{TBackupFile::rmExistingNewer, TargetState::Older, true},
                                         ModeCase{TBackupFile::rmExistingNewer, TargetState::Same, false},
                                         ModeCase{TBackupFile::rmExistingNewer, TargetState::Newer, false}));

TEST(TBackupFileRestore, OverwriteWithRmAllSetsStoredTime)
{
    TempDir dir;
    const QString source = dir.write("src/tovary.db", tableBytes(20000));
    setModified(source, StoredTime);
    TBackupFile backup;
    ASSERT_TRUE(backup.backup({source}, dir.file("a.dat")));
    const QString target = dir.write("out/tovary.db", randomBytes(50000));
    // The local file is newer and larger (50000 random bytes), so the default mode is shown to
    // overwrite it, shrink it to 20000 bytes and take the stored time.
    setModified(target, QDateTime::currentDateTime());

    TBackupFile restore;
    QList<QPair<QString, qint64>> restored;
    // The handler gets the final target path and the written file, so the size it sees is the
    // restored size.
    restore.setOnFileRestored([&](const QString& name, QFileDevice& file) { restored.append({name, file.size()}); });
    ASSERT_TRUE(restore.restore(dir.file("a.dat"), dir.file("out")));
    EXPECT_EQ(readFile(target), tableBytes(20000));
    EXPECT_EQ(modified(target), StoredTime);
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(restored[0].first, target);
    EXPECT_EQ(restored[0].second, 20000) << "the handler sees the written file";
}

TEST(TBackupFileRestore, RestoreFileHandlerChangesNameAndDecision)
{
    TempDir dir;
    const QString source = dir.write("src/a.txt", "archived");
    setModified(source, StoredTime);
    TBackupFile backup;
    ASSERT_TRUE(backup.backup({source}, dir.file("a.dat")));
    dir.write("out/a.txt", "local");

    TBackupFile restore;
    restore.setRestoreMode(TBackupFile::rmNoOverwrite);
    qint32 seenTime = 0;
    // With rmNoOverwrite and an existing target, the handler first sees doRestore false; it may
    // still move the name and force the restore.
    restore.setOnRestoreFile([&](QString& name, qint32 time, bool& doRestore) {
        EXPECT_FALSE(doRestore);
        seenTime = time;
        name = dir.file("out/renamed/b.txt");
        doRestore = true;
    });
    ASSERT_TRUE(restore.restore(dir.file("a.dat"), dir.file("out")));
    EXPECT_EQ(seenTime, qint32(DosFileTime::fromDateTime(StoredTime)));
    // The local file is untouched because the name was moved into a new subdirectory, which the
    // restore creates.
    EXPECT_EQ(readFile(dir.file("out/a.txt")), "local");
    EXPECT_EQ(readFile(dir.file("out/renamed/b.txt")), "archived");
}

TEST(TBackupFileRestore, StoredNamesStayInsideTargetDirectory)
{
    TempDir dir;
    ArchiveBytes bytes;
    // The fourth name, ending in '..', resolves to nothing; the restore ends there with one error
    // of code 1, so after.txt is never written.
    bytes.header(4)
        .file("c:\\vaxol\\temp\\export.ini", "ini")
        .file("..\\..\\escape.txt", "one")
        .file("c:/x/../sub:evil.txt", "two")
        .file("c:\\x\\..", "refused")
        .file("c:\\x\\after.txt", "never")
        .int32(0);
    dir.write("a.dat", bytes.data());

    TBackupFile restore;
    ErrorLog log(restore);
    EXPECT_FALSE(restore.restore(dir.file("a.dat"), dir.file("root/out")));
    // Only the part after the last separator or colon is kept: '..\\..\\escape.txt' gives
    // escape.txt and 'c:/x/../sub:evil.txt' gives evil.txt.
    EXPECT_EQ(QDir(dir.file("root/out")).entryList(QDir::Files), (QStringList{"escape.txt", "evil.txt", "export.ini"}));
    // Nothing is written into root beside out.
    EXPECT_EQ(QDir(dir.file("root")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"out"});
    ASSERT_EQ(log.errors.size(), 1);
    EXPECT_EQ(log.errors[0].first, 1);
    EXPECT_EQ(restore.filesDone(), 3);
}

TEST(TBackupFileRestore, FullPathKeepsDirectoriesBelowTargetAndRefusesClimbing)
{
    TempDir dir;
    ArchiveBytes bytes;
    bytes.header(3)
        .file("c:\\vaxol\\2024\\stocks\\01\\pohyby.db", "moves")
        .file("\\home\\user\\.\\a.txt", "unix")
        .file("c:\\vaxol\\..\\..\\x.txt", "climb")
        .int32(0);
    dir.write("a.dat", bytes.data());

    TBackupFile restore;
    restore.setRestoreFullPath(true);
    ErrorLog log(restore);
    EXPECT_FALSE(restore.restore(dir.file("a.dat"), dir.file("root/out")));
    // The drive letter is dropped and the directory chain is created below the target.
    EXPECT_EQ(readFile(dir.file("root/out/vaxol/2024/stocks/01/pohyby.db")), "moves");
    // The '.' part of the name is dropped.
    EXPECT_EQ(readFile(dir.file("root/out/home/user/a.txt")), "unix");
    // The climbing name is refused, and nothing lands above out or above root.
    EXPECT_FALSE(QFile::exists(dir.file("root/x.txt")));
    EXPECT_FALSE(QFile::exists(dir.file("x.txt")));
    ASSERT_EQ(log.errors.size(), 1);
    EXPECT_EQ(log.errors[0].first, 1);
}

TEST(TBackupFileRestore, TableReplacesTheLocalOneAfterTheJournalOfAKilledWriterIsSettled)
{
    TempDir dir;
    // Builds a SQLite table with the given number of rows, each holding a 200-character pad
    // column, and returns its path.
    const auto makeTable = [](const QString& path, int rows) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        SqliteDb db(path);
        db.exec(QStringLiteral("CREATE TABLE POHYBY (INTCIS INTEGER PRIMARY KEY, PAD CHAR(200))"));
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO POHYBY SELECT i, printf('%0200d', i) FROM n")
                    .arg(rows));
        return path;
    };
    const QString source = makeTable(dir.file("src/Pohyby.db"), 300);
    TBackupFile backup;
    ASSERT_TRUE(backup.backup({source}, dir.file("a.dat")));
    // The local table has ten times as many rows and an upper-case name, POHYBY.DB, against the
    // source's Pohyby.db.
    const QString local = makeTable(dir.file("out/POHYBY.DB"), 3000);
    // This leaves the local database as a writer killed in mid-transaction leaves it, so the
    // restore has to settle its journal before replacing the table.
    testsupport::killWriterInTransaction(local, QStringLiteral("DELETE FROM POHYBY WHERE INTCIS > 100"));

    TBackupFile restore;
    ASSERT_TRUE(restore.restore(dir.file("a.dat"), dir.file("out")));

    // Hidden files are listed too, so a journal or temporary file left behind would show up; the
    // program's lock file is removed from the list.
    QStringList files = QDir(dir.file("out")).entryList(QDir::Files | QDir::Hidden);
    files.removeAll(ProgramLocks::lockFileName());
    EXPECT_EQ(files, QStringList{"POHYBY.DB"});
    SqliteDb db(local);
    // 300 rows means the archived table replaced the local one of 3000, and the integrity check
    // shows the result is a sound database.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from POHYBY")).toInt(), 300);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST(TBackupFileRestore, NeverWritesThroughASymbolicLink)
{
    TempDir dir;
    const QString secret = dir.write("outside/secret.txt", "secret");
    ArchiveBytes bytes;
    // One entry's name is a link inside out; the other entry's directory, sub, is a link that
    // points outside.
    bytes.header(2).file("c:\\link.txt", "archived").file("c:\\sub\\x.txt", "climbed").int32(0);
    dir.write("a.dat", bytes.data());
    QDir().mkpath(dir.file("out"));
    ASSERT_TRUE(QFile::link(secret, dir.file("out/link.txt")));
    ASSERT_TRUE(QFile::link(dir.file("outside"), dir.file("out/sub")));

    // The file's own name is a link: the link is replaced.
    TBackupFile restore;
    ErrorLog log(restore);
    restore.setRestoreFullPath(true);
    // The restore fails because the second name is refused.
    EXPECT_FALSE(restore.restore(dir.file("a.dat"), dir.file("out")));
    EXPECT_FALSE(QFileInfo(dir.file("out/link.txt")).isSymLink());
    EXPECT_EQ(readFile(dir.file("out/link.txt")), "archived");
    // A folder on the way is a link: the name is refused.
    ASSERT_EQ(log.errors.size(), 1);
    EXPECT_EQ(log.errors[0].first, 1);
    EXPECT_TRUE(log.errors[0].second.contains(QStringLiteral("symbolický odkaz")))
        << log.errors[0].second.toStdString();
    // The outside file keeps its content and gains no neighbour, so neither entry wrote through a
    // link.
    EXPECT_EQ(readFile(secret), "secret");
    EXPECT_EQ(QDir(dir.file("outside")).entryList(QDir::Files), QStringList{"secret.txt"});
}

TEST(TBackupFileRestore, EmptyTargetDirectoryIsRefused)
{
    TempDir dir;
    const QString source = dir.write("a.txt", "x");
    TBackupFile backup;
    ASSERT_TRUE(backup.backup({source}, dir.file("a.dat")));
    // The source is deleted so the next checks can show that nothing is written back to its place.
    QFile::remove(source);

    // The scripted prompter records the messages shown through the prompter, and the guard
    // installs it for this scope.
    ScriptedPrompter prompter;
    PrompterGuard guard(prompter);
    TBackupFile restore;
    EXPECT_FALSE(restore.restore(dir.file("a.dat"), QString()));
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(prompter.texts(), QStringList{"Cannot read file"}) << "without a handler the error is a box";
}

TEST(TBackupFileRestore, MissingArchiveFailsSilently)
{
    TempDir dir;
    ScriptedPrompter prompter;
    PrompterGuard guard(prompter);
    TBackupFile restore;
    // A missing archive makes restore return false without any prompt and with lastError 0.
    EXPECT_FALSE(restore.restore(dir.file("none.dat"), dir.path()));
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(restore.lastError(), 0);
}

// Damaged archives: each ends with its code and text; the first file, when it comes before the
// damage, stays restored.
struct DamageCase
{
    const char* name;
    QByteArray archive;
    int code;
    const char* text;
    // True when restore throws BackupFileError instead of reporting the error through the handler.
    bool thrown;
    // The files expected in out afterwards.
    QStringList stays;
    TBackupFile::RestoreModeType mode = TBackupFile::rmAll;
};

// Starts an archive with a header for the given file count and the five-byte first.txt; each case
// adds its damage after it.
ArchiveBytes withFirstFile(qint32 files = 2)
{
    ArchiveBytes bytes;
    bytes.header(files).file("c:\\first.txt", "first");
    return bytes;
}

// Drops the last dropBytes bytes; with 4, only the final zero marker is lost.
QByteArray cut(const QByteArray& data, int dropBytes)
{
    return data.left(data.size() - dropBytes);
}

QList<DamageCase> damageCases()
{
    const QByteArray valid = withFirstFile().file("c:\\second.txt", tableBytes(12000)).int32(0).data();
    // Takes a compressed block, raises its length field by 2 and appends "zz", so two bytes follow
    // the end of the zlib stream inside the block.
    QByteArray trailing = ArchiveBytes().compressed("abc").data();
    trailing = ArchiveBytes().int32(qint32(trailing.size() - 4 + 2)).bytes(trailing.mid(4)).bytes("zz").data();
    // Damage in the header, a bad signature in a skipped entry, a missing end marker and a bad
    // name length are thrown. Damage inside a file's blocks is reported with one error, the
    // half-written file is removed and earlier files stay. A bad signature in a restored entry is
    // reported with code 1, while in an entry skipped by rmExisting it is thrown with code 5. A
    // NEXT:DISK002 marker with no volume meets a Cancel answer and ends with no error and nothing
    // in out.
    return {
        {"header_truncated", valid.left(6), 3, "Cannot read archive", true, {}},
        {"title_of_2_gb", ArchiveBytes().int32(0x7FFFFFFF).bytes("abc").data(), 3, "Cannot read archive", true, {}},
        {"wrong_signature_restored",
         ArchiveBytes().header().entry("c:\\a.txt").bytes("EC3\0").int32(0).int32(0).data(),
         1,
         "Invalid archive type",
         false,
         {}},
        {"wrong_signature_skipped",
         ArchiveBytes().header().entry("c:\\a.txt").bytes("XXXX").int32(0).int32(0).data(),
         5,
         "Invalid archive type",
         true,
         {},
         TBackupFile::rmExisting},
        {"truncated_in_block", cut(valid, 100), 1, "Cannot read archive", false, {"first.txt"}},
        {"end_marker_missing", cut(valid, 4), 3, "Cannot read archive", true, {"first.txt", "second.txt"}},
        {"block_length_beyond_file",
         withFirstFile().entry("c:\\b").signature().int32(9000).bytes("xy").data(),
         1,
         "Cannot read archive",
         false,
         {"first.txt"}},
        {"negative_length_beyond_file",
         withFirstFile().entry("c:\\b").signature().int32(-16000).bytes("xy").data(),
         1,
         "Cannot read archive",
         false,
         {"first.txt"}},
        {"length_min_int",
         withFirstFile().entry("c:\\b").signature().int32(qint32(0x80000000)).data(),
         1,
         "Cannot read archive",
         false,
         {"first.txt"}},
        {"block_longer_than_chunk",
         withFirstFile().entry("c:\\b").signature().stored(QByteArray(16385, 'x')).int32(0).int32(0).data(),
         1,
         "Cannot read archive",
         false,
         {"first.txt"}},
        {"inflates_beyond_chunk",
         withFirstFile().entry("c:\\b").signature().compressed(QByteArray(16385, 'z')).int32(0).int32(0).data(),
         6,
         "Compression error",
         false,
         {"first.txt"}},
        {"not_a_zlib_stream",
         withFirstFile().entry("c:\\b").signature().int32(4).bytes("abcd").int32(0).int32(0).data(),
         6,
         "Compression error",
         false,
         {"first.txt"}},
        {"bytes_after_stream_end",
         withFirstFile().entry("c:\\b").signature().bytes(trailing).int32(0).int32(0).data(),
         6,
         "Compression error",
         false,
         {"first.txt"}},
        {"name_of_2_gb",
         withFirstFile().int32(0x7FFFFFFF).bytes("c:\\b").data(),
         3,
         "Cannot read archive",
         true,
         {"first.txt"}},
        {"negative_name_length",
         withFirstFile().int32(-5).bytes("c:\\b").data(),
         3,
         "Cannot read archive",
         true,
         {"first.txt"}},
        {"more_than_the_header_declares",
         ArchiveBytes().header(2, 5).file("c:\\first.txt", "first").file("c:\\second.txt", "second").int32(0).data(),
         1,
         "Cannot read archive",
         false,
         {"first.txt"}},
        {"marker_without_volume",
         withFirstFile().string("NEXT:DISK002").signature().int32(0).int32(0).data(),
         0,
         "",
         false,
         {}},
    };
}

class TBackupFileDamage : public testing::TestWithParam<DamageCase>
{
};

TEST_P(TBackupFileDamage, EndsWithItsErrorAndKeepsEarlierFiles)
{
    const DamageCase& c = GetParam();
    TempDir dir;
    dir.write("a.dat", c.archive);
    ScriptedPrompter prompter;
    // Each question, such as one for a next volume, is answered Cancel.
    prompter.setDefaultAnswer(Prompter::Cancel);
    PrompterGuard guard(prompter);
    TBackupFile restore;
    restore.setRestoreMode(c.mode);
    ErrorLog log(restore);
    if (c.thrown) {
        try {
            restore.restore(dir.file("a.dat"), dir.file("out"));
            ADD_FAILURE() << "no exception";
        } catch (const BackupFileError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.text(), QString::fromLatin1(c.text));
        }
        // A thrown error is not also passed to the handler.
        EXPECT_TRUE(log.errors.isEmpty());
    } else {
        EXPECT_FALSE(restore.restore(dir.file("a.dat"), dir.file("out")));
        if (c.code != 0) {
            ASSERT_EQ(log.errors.size(), 1);
            EXPECT_EQ(log.errors[0].first, c.code);
            EXPECT_EQ(log.errors[0].second, QString::fromLatin1(c.text));
        }
    }
    // Only the files named in stays remain, so a file cut short by the damage is removed.
    EXPECT_EQ(QDir(dir.file("out")).entryList(QDir::Files | QDir::Hidden), c.stays);
    // No temporary file is left beside the archive.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.dat"});
}

INSTANTIATE_TEST_SUITE_P(Cases, TBackupFileDamage, testing::ValuesIn(damageCases()),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

} // namespace
