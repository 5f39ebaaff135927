// The byte format written by TBackupFile, checked against the independent Python reader and
// writer, and round trips through files and streams.
#include "ArchiveTestSupport.h"
#include "TestSupport.h"

#include "exchange/ArchiveName.h"
#include "exchange/DosFileTime.h"
#include "exchange/TBackupFile.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace archivetest;
using testsupport::readFile;
using testsupport::TempDir;

namespace {

// A fixed local modification time with even seconds, which a DOS file time can hold exactly
// because it stores seconds in two-second steps.
const QDateTime FileTime(QDate(2023, 5, 17), QTime(14, 30, 22));

TEST(TBackupFileFormat, EmptyFileIsEntrySignatureAndEndOfBlocks)
{
    TempDir dir;
    const QString source = dir.write("src/Empty.DB", QByteArray());
    setModified(source, FileTime);
    TBackupFile backup;
    backup.setBackupTitle(QStringLiteral("Záloha"));
    ASSERT_TRUE(backup.backup({source}, dir.file("a.dat")));

    ArchiveBytes expected;
    // The expected header is the title as a length-prefixed UTF-8 string, then two 32-bit fields,
    // which hold 0 and 1 for one file of zero bytes.
    expected.string(QStringLiteral("Záloha").toUtf8()).int32(0).int32(1);
    expected.entry(ArchiveName::encode(ArchiveName::stored(source)), qint32(DosFileTime::fromDateTime(FileTime)));
    // An empty file has no blocks: the entry signature is followed at once by a zero length that
    // ends the blocks, then by a final zero.
    expected.signature().int32(0).int32(0);
    EXPECT_EQ(readFile(dir.file("a.dat")), expected.data());
    // The stored name is the full source path with backslashes and lower-case letters; here only
    // its tail is checked.
    EXPECT_TRUE(ArchiveName::stored(source).endsWith(QStringLiteral("\\src\\empty.db")));
}

// One data shape: the bytes to archive, the compression level, the sign of each block's length
// field and the size of the chunk each block decodes to.
struct BlockCase
{
    const char* name;
    QByteArray data;
    TBackupFile::CompressionLevelType level;
    QList<int> signs; // +1 compressed block, -1 stored block
    QList<qint32> sizes;
};

class TBackupFileBlocks : public testing::TestWithParam<BlockCase>
{
};

TEST_P(TBackupFileBlocks, ChunksAreCompressedOrStoredAndDecodeIndependently)
{
    const BlockCase& c = GetParam();
    TempDir dir;
    const QString source = dir.write("file.bin", c.data);
    TBackupFile backup;
    backup.setCompressionLevel(c.level);
    ASSERT_TRUE(backup.backup({source}, dir.file("a.dat")));

    QDir().mkpath(dir.file("py"));
    const QJsonObject layout = pythonRead(dir.file("a.dat"), dir.file("py"));
    const QJsonObject entry = layout["entries"].toArray().at(0).toObject();
    // The sign of a block's length field tells a compressed block from a stored one.
    const QList<qint32> lengths = blockLengths(entry);
    QList<int> signs;
    for (qint32 length : lengths)
        signs << (length > 0 ? 1 : -1);
    EXPECT_EQ(signs, c.signs);
    EXPECT_EQ(blockSizes(entry), c.sizes);
    // For a stored block, the size of the length field equals the chunk size; for example, a full
    // random chunk is stored with length -16384.
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        if (lengths[i] < 0) {
            EXPECT_EQ(-lengths[i], c.sizes[i]) << "a stored block holds the chunk unchanged";
        }
    }
    // The independent Python reader writes entry 0 decoded to py/0, so the blocks are proven
    // readable without this component.
    EXPECT_EQ(readFile(dir.file("py/0")), c.data);

    // Restoring uses a separate instance, so nothing from the backup object's state carries over.
    TBackupFile restore;
    ASSERT_TRUE(restore.restore(dir.file("a.dat"), dir.file("out")));
    EXPECT_EQ(readFile(dir.file("out/file.bin")), c.data);
}

// Files are cut into chunks of 16384 bytes: 16385 bytes give 16384 and 1, 20000 give 16384 and
// 3616, and 40000 give 16384, 16384 and 7232. A chunk is stored as is when its compressed form
// does not fit. This happens for random data and for clNone's first full chunk, while clNone's
// 3616-byte tail stays compressed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TBackupFileBlocks,
    testing::Values(BlockCase{"one_byte", "x", TBackupFile::clFastest, {1}, {1}},
                    BlockCase{"exact_chunk", tableBytes(16384), TBackupFile::clFastest, {1}, {16384}},
                    BlockCase{"chunk_and_one", tableBytes(16385), TBackupFile::clFastest, {1, 1}, {16384, 1}},
                    BlockCase{"random_chunk", randomBytes(16384), TBackupFile::clFastest, {-1}, {16384}},
                    // A single random byte still compresses into a short stream.
                    BlockCase{"random_chunk_and_one", randomBytes(16385), TBackupFile::clFastest, {-1, 1}, {16384, 1}},
                    // Level 0 wraps a short chunk in a stored deflate block, which still fits.
                    BlockCase{"level_none", tableBytes(20000), TBackupFile::clNone, {-1, 1}, {16384, 3616}},
                    BlockCase{"level_max", tableBytes(40000), TBackupFile::clMax, {1, 1, 1}, {16384, 16384, 7232}},
                    BlockCase{"level_default", tableBytes(16385), TBackupFile::clDefault, {1, 1}, {16384, 1}}),
    [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

TEST(TBackupFileFormat, HeaderCountsFilesAndSizesAndKeepsListOrder)
{
    TempDir dir;
    // B.txt is listed before a.txt and the entries keep that order, so the list is not sorted by
    // name.
    const QString b = dir.write("B.txt", tableBytes(30000));
    const QString a = dir.write("a.txt", randomBytes(5000));
    TBackupFile backup;
    ASSERT_TRUE(backup.backup({b, a}, dir.file("a.dat")));
    EXPECT_EQ(backup.filesDone(), 2);

    QDir().mkpath(dir.file("py"));
    const QJsonObject layout = pythonRead(dir.file("a.dat"), dir.file("py"));
    // No title was set, so the header carries an empty title.
    EXPECT_EQ(layout["title"].toString(), QString());
    EXPECT_EQ(layout["count"].toInt(), 2);
    // The total is the sum of the file sizes: 30000 + 5000 = 35000.
    EXPECT_EQ(layout["total"].toInt(), 35000);
    const QJsonArray entries = layout["entries"].toArray();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].toObject()["name"].toString(), ArchiveName::stored(b));
    EXPECT_EQ(entries[1].toObject()["name"].toString(), ArchiveName::stored(a));
    // The Python reader numbers its outputs by entry position, so py/1 holds the second listed
    // file.
    EXPECT_EQ(readFile(dir.file("py/1")), randomBytes(5000));
}

TEST(TBackupFileFormat, FileIdListComesFirstAndIsNeverRestored)
{
    TempDir dir;
    const QString a = dir.write("in/a.txt", "alpha");
    const QString b = dir.write("in/b.txt", QByteArray());
    setModified(a, FileTime);
    setModified(b, FileTime);
    // A snapshot of the FID* files in the system temp directory, compared after the backup to see
    // that the temporary id list is removed.
    const QStringList fidBefore = QDir::temp().entryList({QStringLiteral("FID*")});
    TBackupFile backup;
    backup.setSaveFileId(true);
    // The wildcard source expands to the two matching files, a.txt then b.txt.
    ASSERT_TRUE(backup.backup({dir.file("in/*.txt")}, dir.file("a.dat")));
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("FID*")}), fidBefore) << "the temporary list is deleted";

    QDir().mkpath(dir.file("py"));
    const QJsonObject layout = pythonRead(dir.file("a.dat"), dir.file("py"));
    // Each line of the list holds the stored name, a tab, the DOS time as signed decimal, '=', the
    // size, and CR LF.
    const QByteArray time = QByteArray::number(qint32(DosFileTime::fromDateTime(FileTime)));
    const QByteArray expectedList = ArchiveName::stored(a).toUtf8() + '\t' + time + "=5\r\n" +
                                    ArchiveName::stored(b).toUtf8() + '\t' + time + "=0\r\n";
    const QJsonArray entries = layout["entries"].toArray();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].toObject()["name"].toString(), QStringLiteral("FILE:LIST"));
    EXPECT_EQ(readFile(dir.file("py/0")), expectedList);
    EXPECT_EQ(layout["count"].toInt(), 2);
    // The list entry adds to the total size but not to the file count: count 2, total 5 plus the
    // list length.
    EXPECT_EQ(layout["total"].toInt(), 5 + expectedList.size());

    TBackupFile restore;
    ASSERT_TRUE(restore.restore(dir.file("a.dat"), dir.file("out")));
    // The FILE:LIST entry is skipped on restore, so only the two files appear.
    EXPECT_EQ(QDir(dir.file("out")).entryList(QDir::Files), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(restore.filesDone(), 2);
    // contents also leaves out the list entry, and it reports each file's size and DOS time.
    const QList<TBackupFile::Entry> listed = restore.contents(dir.file("a.dat"));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].size, 5);
    EXPECT_EQ(listed[0].fileTime, qint32(DosFileTime::fromDateTime(FileTime)));
}

TEST(TBackupFileFormat, PythonWrittenArchiveRestoresWithLastNamePartAndStoredTime)
{
    TempDir dir;
    const QByteArray ini = "[Export]\r\nKind=ALLDATA\r\n";
    // 40000 random bytes followed by 20000 table bytes, so the entry spans several chunks and both
    // block kinds.
    const QByteArray table = randomBytes(40000, 7) + tableBytes(20000);
    const qint32 time = qint32(DosFileTime::fromDateTime(FileTime));
    QJsonArray entries;
    entries.append(
        QJsonObject{{"name", "c:\\vaxol\\temp\\export.ini"}, {"time", time}, {"source", dir.write("src/1", ini)}});
    // The second entry carries volume_after_blocks 2, and the Python writer then produces a
    // pkg.002 volume, which the assertion below requires.
    entries.append(QJsonObject{{"name", "c:\\vaxol\\data\\pohyby.db"},
                               {"time", time},
                               {"source", dir.write("src/2", table)},
                               {"volume_after_blocks", 2}});
    pythonWrite(dir.file("pkg.dat"), QJsonObject{{"title", "Vaxol"}, {"entries", entries}}, dir.file("layout.json"));
    ASSERT_TRUE(QFile::exists(dir.file("pkg.002")));

    TBackupFile restore;
    QList<quint16> disks;
    // The handler only records the disk numbers and leaves the continue flag alone, so the restore
    // goes on.
    restore.setOnNeedDisk([&](quint16 disk, bool&) { disks << disk; });
    ASSERT_TRUE(restore.restore(dir.file("pkg.dat"), dir.file("temp")));
    // Full paths are not requested, so each file lands under the last part of its stored name.
    EXPECT_EQ(readFile(dir.file("temp/export.ini")), ini);
    EXPECT_EQ(readFile(dir.file("temp/pohyby.db")), table);
    // The stored DOS time becomes the restored file's modification time.
    EXPECT_EQ(modified(dir.file("temp/pohyby.db")), FileTime);
    EXPECT_EQ(disks, QList<quint16>{2});
}

TEST(TBackupFileFormat, StreamArchiveRoundTrip)
{
    TempDir dir;
    const QString a = dir.write("a.txt", tableBytes(50000));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TBackupFile backup;
    backup.setStream(&buffer);
    backup.setMaxSize(20000); // a stream has no volumes
    // streamName is the archive name that makes backup and restore use the set stream instead of a
    // file.
    ASSERT_TRUE(backup.backup({a}, TBackupFile::streamName()));
    EXPECT_FALSE(QFile::exists(dir.file("a.002")));
    buffer.close();

    // The buffer is reopened for reading from its start.
    buffer.open(QIODevice::ReadOnly);
    TBackupFile restore;
    restore.setStream(&buffer);
    ASSERT_TRUE(restore.restore(TBackupFile::streamName(), dir.file("out")));
    EXPECT_EQ(readFile(dir.file("out/a.txt")), tableBytes(50000));

    TBackupFile noStream;
    // Without setStream the stream name has nothing to read, so restore fails.
    EXPECT_FALSE(noStream.restore(TBackupFile::streamName(), dir.file("out")));
}

TEST(TBackupFileFormat, ProgressRunsFromZeroToHundredAndContinueStops)
{
    TempDir dir;
    const QString a = dir.write("a.txt", tableBytes(100000));
    TBackupFile backup;
    QList<int> percents;
    backup.setOnProgress([&](const QString&, int percent, bool&) { percents << percent; });
    ASSERT_TRUE(backup.backup({a}, dir.file("a.dat")));
    // 100000 bytes make seven chunks (six of 16384 plus one of 1696), giving nine reports.
    EXPECT_EQ(percents.size(), 2 + 7) << "start, one per block, end";
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));

    TBackupFile restore;
    percents.clear();
    // The handler clears cont at the first report of 30 percent or more, which stops the restore.
    restore.setOnProgress([&](const QString&, int percent, bool& cont) {
        percents << percent;
        if (percent >= 30)
            cont = false;
    });
    EXPECT_FALSE(restore.restore(dir.file("a.dat"), dir.file("out")));
    // A stop asked for by the handler is not an error, so lastError stays 0.
    EXPECT_EQ(restore.lastError(), 0);
    EXPECT_FALSE(QFile::exists(dir.file("out/a.txt"))) << "a file cut short is not left behind";
    // Even a stopped run still sends a final report of 100.
    EXPECT_EQ(percents.back(), 100);
}

} // namespace

namespace {

TEST(TBackupFileErrors, ArchiveThatCannotBeCreatedIsReportedOnce)
{
    TempDir dir;
    const QString source = dir.write("a.txt", "a");
    TBackupFile backup;
    // log.errors gathers the code and text of each error the component reports.
    ErrorLog log(backup);
    EXPECT_FALSE(backup.backup({source}, dir.file("missing/a.dat")));
    // The archive cannot be created in a missing directory; this is reported once with code 4 and
    // no repeat.
    EXPECT_EQ(log.errors, (QList<QPair<int, QString>>{{4, "Cannot write to archive"}}));
    EXPECT_EQ(backup.lastError(), 4);
}

} // namespace
