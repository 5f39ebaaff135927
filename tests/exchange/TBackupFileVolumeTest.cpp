// Archives split into volume files.
#include "ArchiveTestSupport.h"
#include "TestSupport.h"

#include "app/Prompter.h"
#include "exchange/BackupFileError.h"
#include "exchange/TBackupFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace archivetest;
using testsupport::readFile;
using testsupport::TempDir;

namespace {

// Three sources of 3000 table bytes, 100000 random bytes (seed 3) and 60000 table bytes, which
// make 1, 7 and 4 chunks of 16384.
class TBackupFileVolumes : public testing::Test
{
protected:
    void SetUp() override
    {
        m_small = m_dir.write("src/small.txt", tableBytes(3000));
        m_large = m_dir.write("src/large.bin", randomBytes(100000, 3));
        m_last = m_dir.write("src/last.txt", tableBytes(60000));
    }

    // Backs up the three files with the given volume size, answering every disk question.
    bool backup(qint64 maxSize, QList<quint16>* disks = nullptr)
    {
        TBackupFile archive;
        archive.setMaxSize(maxSize);
        // disks may be null when the caller does not need the numbers; the flag is never cleared.
        archive.setOnNeedDisk([disks](quint16 disk, bool&) {
            if (disks)
                disks->append(disk);
        });
        return archive.backup({m_small, m_large, m_last}, archive_());
    }

    QString archive_() const { return m_dir.file("pkg.dat"); }
    // The volumes are listed in name order, so pkg.002 and the later volumes come before pkg.dat.
    QStringList volumes() const { return QDir(m_dir.path()).entryList({QStringLiteral("pkg.*")}, QDir::Files); }

    void expectRestored(const QString& out) const
    {
        EXPECT_EQ(readFile(out + "/small.txt"), tableBytes(3000));
        EXPECT_EQ(readFile(out + "/large.bin"), randomBytes(100000, 3));
        EXPECT_EQ(readFile(out + "/last.txt"), tableBytes(60000));
    }

    TempDir m_dir;
    QString m_small;
    QString m_large;
    QString m_last;
};

TEST_F(TBackupFileVolumes, SplitsWithinMaxSizeAndRestoresAcrossVolumes)
{
    const qint64 maxSize = 40000;
    QList<quint16> asked;
    ASSERT_TRUE(backup(maxSize, &asked));
    const QStringList files = volumes();
    ASSERT_GE(files.size(), 3);
    QStringList expectedFiles;
    QList<quint16> expectedDisks;
    // Extra volumes are named pkg.002 upward with three digits, and the handler is asked for disk
    // 2 upward, once for each extra file.
    for (int i = 2; i <= files.size(); ++i) {
        expectedFiles << QStringLiteral("pkg.%1").arg(i, 3, 10, QLatin1Char('0'));
        expectedDisks << quint16(i);
    }
    EXPECT_EQ(files, expectedFiles << QStringLiteral("pkg.dat"));
    EXPECT_EQ(asked, expectedDisks);
    // Every volume, the first included, stays within maxSize.
    for (const QString& file : files)
        EXPECT_LE(QFileInfo(m_dir.file(file)).size(), maxSize) << file.toStdString();

    QDir().mkpath(m_dir.file("py"));
    const QJsonObject layout = pythonRead(archive_(), m_dir.file("py"));
    // There is one NEXT:DISK marker for each extra volume, and the first one names disk 002.
    EXPECT_EQ(layout["markers"].toArray().size(), files.size() - 1);
    EXPECT_EQ(layout["markers"].toArray().at(0).toString(), QStringLiteral("NEXT:DISK002"));
    EXPECT_EQ(readFile(m_dir.file("py/1")), randomBytes(100000, 3));

    // Without a handler the component asks through the prompter.
    ScriptedPrompter prompter;
    prompter.setDefaultAnswer(Prompter::Ok);
    PrompterGuard guard(prompter);
    TBackupFile restore;
    ASSERT_TRUE(restore.restore(archive_(), m_dir.file("out")));
    expectRestored(m_dir.file("out"));
    EXPECT_EQ(restore.filesDone(), 3);
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Please insert disk 2 and click OK to continue."));
    EXPECT_EQ(prompter.shown()[0].buttons, Prompter::Ok | Prompter::Cancel);
    // The prompter shows one question for each extra volume.
    EXPECT_EQ(prompter.shown().size(), files.size() - 1);
}

TEST_F(TBackupFileVolumes, MaxSizeZeroNeverWritesMarker)
{
    // A maxSize of 0 sets no limit, so everything stays in pkg.dat.
    ASSERT_TRUE(backup(0));
    EXPECT_EQ(volumes(), QStringList{"pkg.dat"});
    QDir().mkpath(m_dir.file("py"));
    EXPECT_TRUE(pythonRead(archive_(), m_dir.file("py"))["markers"].toArray().isEmpty());
}

TEST_F(TBackupFileVolumes, TinyMaxSizePutsOneBlockIntoEachVolume)
{
    ASSERT_TRUE(backup(100));
    // small: 1 block, large: 7, last: 4; the first volume ends before the first block.
    EXPECT_EQ(volumes().size(), 1 + 1 + 7 + 4);
    TBackupFile restore;
    // An empty handler accepts each disk without a prompt.
    restore.setOnNeedDisk([](quint16, bool&) {});
    ASSERT_TRUE(restore.restore(archive_(), m_dir.file("out")));
    expectRestored(m_dir.file("out"));
}

TEST_F(TBackupFileVolumes, MissingVolumeIsAskedForUntilCancelled)
{
    ASSERT_TRUE(backup(40000));
    // With pkg.003 removed, the Ok for disk 3 finds no file, so the question is asked again until
    // the third answer cancels.
    ASSERT_TRUE(QFile::remove(m_dir.file("pkg.003")));
    ScriptedPrompter prompter;
    prompter.answerNext(Prompter::Ok); // pkg.002
    prompter.answerNext(Prompter::Ok); // pkg.003 is missing: asked again
    prompter.answerNext(Prompter::Cancel);
    PrompterGuard guard(prompter);
    TBackupFile restore;
    EXPECT_FALSE(restore.restore(archive_(), m_dir.file("out")));
    // A cancelled disk question is not an error, so lastError stays 0.
    EXPECT_EQ(restore.lastError(), 0);
    EXPECT_EQ(prompter.texts(), (QStringList{"Please insert disk 2 and click OK to continue.",
                                             "Please insert disk 3 and click OK to continue.",
                                             "Please insert disk 3 and click OK to continue."}));
    // small.txt lies wholly before the missing volume and stays restored.
    EXPECT_EQ(readFile(m_dir.file("out/small.txt")), tableBytes(3000));
    EXPECT_FALSE(QFile::exists(m_dir.file("out/large.bin"))) << "the interrupted file is not left half written";
}

TEST_F(TBackupFileVolumes, StoppedBackupLeavesThePreviousArchive)
{
    ASSERT_TRUE(backup(0));
    const QByteArray previous = readFile(archive_());
    // After each stopped backup, the earlier pkg.dat is unchanged and no volume or hidden
    // temporary file is left.
    const auto expectPrevious = [&] {
        EXPECT_EQ(volumes(), QStringList{"pkg.dat"});
        EXPECT_EQ(readFile(archive_()), previous);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"pkg.dat"}));
    };

    // The question for the second volume is cancelled.
    TBackupFile archive;
    archive.setMaxSize(40000);
    archive.setOnNeedDisk([](quint16, bool& cont) { cont = false; });
    EXPECT_FALSE(archive.backup({m_small, m_large, m_last}, archive_()));
    EXPECT_EQ(archive.lastError(), 0);
    expectPrevious();

    // The progress handler stops it halfway.
    TBackupFile stopped;
    // Continues only while progress is below 50 percent.
    stopped.setOnProgress([](const QString&, int percent, bool& cont) { cont = percent < 50; });
    EXPECT_FALSE(stopped.backup({m_small, m_large, m_last}, archive_()));
    expectPrevious();
}

// Volume chains a writer never makes: the restore and the listing end with "Cannot read archive"
// instead of following them (a volume naming itself would be read again and again).
struct ChainCase
{
    const char* name;
    // The first element is written as a.dat and the rest as a.002 upward.
    QList<QByteArray> volumes; // the archive, then its files .002, .003
};

QList<ChainCase> chainCases()
{
    // first has a one-file header, one full block of 16384 bytes and no end of blocks; marker
    // writes a bare string naming a volume; next is a continuation holding one block.
    const QByteArray block = ArchiveBytes().compressed(tableBytes(16384)).data();
    const QByteArray first =
        ArchiveBytes().header(1, 0x7FFFFFFE).entry("c:\\a.txt").signature().bytes(block).int32(0).data();
    const auto marker = [](const char* name) { return ArchiveBytes().string(name).data(); };
    const QByteArray next = ArchiveBytes().signature().bytes(block).int32(0).data();
    return {
        {"names_itself", {first + marker("NEXT:DISK002"), next + marker("NEXT:DISK002")}},
        {"back_to_an_earlier",
         {first + marker("NEXT:DISK002"), next + marker("NEXT:DISK003"), next + marker("NEXT:DISK002")}},
        {"skips_one", {first + marker("NEXT:DISK003"), next, next + ArchiveBytes().int32(0).data()}},
        {"first_again", {first + marker("NEXT:DISK001"), next}},
    };
}

class TBackupFileChain : public testing::TestWithParam<ChainCase>
{
};

TEST_P(TBackupFileChain, IsRefused)
{
    TempDir dir;
    const QList<QByteArray>& files = GetParam().volumes;
    dir.write("a.dat", files[0]);
    for (int i = 1; i < files.size(); ++i)
        dir.write(QStringLiteral("a.%1").arg(i + 1, 3, 10, QLatin1Char('0')), files[i]);
    // a.001 gets a copy of the first volume, so a chain that names disk 001 finds a file to open.
    dir.write("a.001", files[0]);
    // Both the restore and the listing by contents must refuse each chain.
    for (const bool list : {false, true}) {
        TBackupFile archive;
        ErrorLog log(archive);
        archive.setOnNeedDisk([](quint16, bool&) {});
        try {
            if (list)
                archive.contents(dir.file("a.dat"));
            else
                archive.restore(dir.file("a.dat"), dir.file("out"));
            ADD_FAILURE() << "no exception";
        } catch (const BackupFileError& e) {
            EXPECT_EQ(e.code(), BackupFileError::CannotReadArchive);
        }
    }
    // No file is left in out once the chain is refused.
    EXPECT_TRUE(QDir(dir.file("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TBackupFileChain, testing::ValuesIn(chainCases()),
                         [](const testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

} // namespace
