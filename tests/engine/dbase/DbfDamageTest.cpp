/*
 * Checks that DbfFile refuses damaged dBASE files with a message naming the file and the fault.
 * Each case starts from the bytes of a freshly written three-record table, damages them in memory
 * and writes them to a new file. Opening that file must throw and leave it unchanged. Bad values
 * inside a record are only reported when that record is read. A memo block past the end of the
 * memo file names the memo file, and overflow stars and zero dates read as empty.
 */
#include "DbfTestUtil.h"
#include "TestSupport.h"
#include "engine/EngineError.h"
#include "engine/dbase/DbfFile.h"

#include <QtEndian>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A small valid table: fields NAME C(10), QTY N(8,2), DAY D; three records.
QByteArray validTable(const testsupport::TempDir& dir)
{
    // The table is created and filled through DbfFile itself, so every case starts from bytes
    // DbfFile wrote and can read.
    const QString path = dir.file(QStringLiteral("valid.dbf"));
    DbfFile::create(path, {{QStringLiteral("NAME"), FieldType::Text, 10, 0},
                           {QStringLiteral("QTY"), FieldType::Float, 8, 2},
                           {QStringLiteral("DAY"), FieldType::Date, 0, 0}});
    DbfFile table(path, DbfFile::Mode::ReadWrite);
    for (int i = 1; i <= 3; ++i)
        table.append({QStringLiteral("r%1").arg(i), i * 1.5, QDate(2024, 1, i)});
    return testsupport::readFile(path);
}

// A 32-byte file header, three 32-byte field descriptors and one terminator byte: 129 bytes before
// the first record.
constexpr int kHeaderLength = 32 + 3 * 32 + 1;
// One deletion-flag byte plus the widths of NAME (10), QTY (8) and DAY (8): 27 bytes.
constexpr int kRecordLength = 1 + 10 + 8 + 8;

// Writes a header field little-endian in place, as dBASE stores it.
void put16(QByteArray& b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

struct Damage
{
    const char* name;
    std::function<void(QByteArray&)> damage;
    const char* fragment; // expected in the message
};

// Header offset 4 holds the 32-bit record count, 8 the header length and 10 the record length.
// Descriptors start at byte 32, 32 bytes each, with the type at byte 11 and the width at byte 16.
// So CutInsideDescriptors keeps 70 of the 129 header bytes, and CutInsideRecords keeps 129 + 27 +
// 5 = 161 bytes, only one whole record.
const Damage kDamages[] = {
    {"EmptyFile", [](QByteArray& b) { b.clear(); }, "kratší ako hlavička"},
    {"CutInsideHeader", [](QByteArray& b) { b.truncate(20); }, "kratší ako hlavička"},
    {"CutInsideDescriptors", [](QByteArray& b) { b.truncate(70); }, "dĺžka hlavičky 129 presahuje"},
    {"CutInsideRecords", [](QByteArray& b) { b.truncate(kHeaderLength + kRecordLength + 5); }, "počet záznamov 3"},
    {"HeaderLengthBeyondFile", [](QByteArray& b) { put16(b, 8, 60000); }, "dĺžka hlavičky 60000 presahuje"},
    {"HeaderLengthTooSmall", [](QByteArray& b) { put16(b, 8, 40); }, "príliš malá"},
    {"RecordCountBeyondData", [](QByteArray& b) { put32(b, 4, 1000); }, "počet záznamov 1000"},
    {"HugeRecordCount", [](QByteArray& b) { put32(b, 4, 0xFFFFFFFFu); }, "počet záznamov 4294967295"},
    {"RecordLengthShorterThanFields", [](QByteArray& b) { put16(b, 10, 5); }, "dĺžka záznamu 5"},
    {"UnknownFieldType", [](QByteArray& b) { b[32 + 32 + 11] = 'X'; }, "neznámy typ poľa „X“ (pole QTY)"},
    {"UnprintableFieldType", [](QByteArray& b) { b[32 + 11] = '\x01'; }, "neznámy typ poľa „0x01“ (pole NAME)"},
    {"DateFieldOfWrongLength", [](QByteArray& b) { b[32 + 64 + 16] = 6; }, "pole DAY typu D má dĺžku 6"},
    {"DescriptorsNotTerminated", [](QByteArray& b) { b[kHeaderLength - 1] = 'A'; }, "nie je ukončený"},
    {"NoFields", [](QByteArray& b) { b[32] = 0x0D; }, "nemá žiadne polia"},
    {"NotADbaseFile", [](QByteArray& b) { b[0] = 'P'; }, "nie je tabuľka dBASE"},
};

class DamagedFile : public testing::TestWithParam<Damage>
{
};

TEST_P(DamagedFile, OpenRaisesAMessageNamingTheFile)
{
    testsupport::TempDir dir;
    QByteArray bytes = validTable(dir);
    // The damage goes into the in-memory copy, which is then written under a separate name.
    GetParam().damage(bytes);
    const QString path = dir.write(QStringLiteral("bad.dbf"), bytes);
    try {
        DbfFile table(path);
        FAIL() << "opened a damaged file";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().fragment))) << e.message().toStdString();
    }
    // Opening must leave the damaged file byte for byte as it was written.
    EXPECT_EQ(testsupport::readFile(path), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Damage inside a record shows when the record is read, naming the field and the record.
TEST(DamagedValue, ScanAndRecordRaiseNamingFieldAndRecord)
{
    const struct
    {
        int offset; // within the second record
        QByteArray bytes;
        const char* fragment;
    } cases[] = {
        {11, "12x4.50 ", "pole QTY v zázname 2 má neplatnú hodnotu „12x4.50 “"},
        {19, "20230230", "pole DAY v zázname 2 má neplatnú hodnotu „20230230“"},
        {19, "2024-1-1", "pole DAY v zázname 2"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        QByteArray bytes = validTable(dir);
        // Offsets count from the start of the second record: 11 is QTY, just after the flag and
        // NAME, and 19 is DAY.
        bytes.replace(kHeaderLength + kRecordLength + c.offset, c.bytes.size(), c.bytes);
        const QString path = dir.write(QStringLiteral("bad.dbf"), bytes);
        DbfFile table(path);
        // Records are numbered from 1, so record(1) is the undamaged first record and reads
        // without error.
        EXPECT_NO_THROW(table.record(1));
        // Both a full scan and a direct read of record 2 must report the bad value.
        for (const auto& read : std::initializer_list<std::function<void()>>{
                 [&] { table.scan([](qint64, const QVariantList&) {}); }, [&] { table.record(2); }}) {
            try {
                read();
                ADD_FAILURE() << "no error for " << c.fragment;
            } catch (const EngineError& e) {
                EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.fragment))) << e.message().toStdString();
            }
        }
    }
}

TEST(DamagedValue, OverflowStarsAndBlanksReadAsEmpty)
{
    testsupport::TempDir dir;
    QByteArray bytes = validTable(dir);
    // Stars fill the first record's QTY and zeros its DAY; both must read back as null instead of
    // raising.
    bytes.replace(kHeaderLength + 11, 8, "********");
    bytes.replace(kHeaderLength + 19, 8, "00000000");
    const QString path = dir.write(QStringLiteral("stars.dbf"), bytes);
    const QVariantList values = DbfFile(path).record(1);
    EXPECT_TRUE(values.at(1).isNull());
    EXPECT_TRUE(values.at(2).isNull());
}

TEST(DamagedMemo, BlockBeyondTheMemoFileNamesTheMemoFile)
{
    testsupport::TempDir dir;
    dbftest::writePythonFixtures(dir.path());
    const QString dbt = dir.file(QStringLiteral("dbase3.dbt"));
    // Keeps only the first 512 bytes of the memo file, so memo blocks the table refers to beyond
    // that point fall outside it.
    dir.write(QStringLiteral("dbase3.dbt"), testsupport::readFile(dbt).left(512));
    try {
        dbftest::readAll(dir.file(QStringLiteral("dbase3.dbf")));
        FAIL() << "read a memo outside its file";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(dbt)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("mimo súboru"))) << e.message().toStdString();
    }
}

TEST(MissingFile, OpenNamesTheFile)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("none.dbf"));
    try {
        // Opening a file that doesn't exist throws, and the message must carry the path.
        DbfFile table(path);
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
}

} // namespace
