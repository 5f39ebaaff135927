/*
 * Checks that DbfFile reads the tables written by a Python fixture script the same way dbfread
 * does, and that scan, record and isDeleted agree with one another. The PythonFixtures fixture
 * writes fresh fixture files into a new temporary directory before each test, so a test may rename
 * or delete files without touching the others. Values are compared one by one against dbfread's
 * JSON dump through the dbftest helpers. The last two tests build their own tables with
 * DbfFile::create and append, then patch a header byte or spread records over many read blocks.
 */
#include "DbfTestUtil.h"
#include "TestSupport.h"
#include "engine/EngineError.h"
#include "engine/dbase/DbfFile.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using dbftest::readAll;

namespace {

class PythonFixtures : public testing::Test
{
protected:
    // SetUp runs before each TEST_F body, and dir is already constructed by then, so every test
    // starts from its own fresh copies of the fixture files.
    void SetUp() override { dbftest::writePythonFixtures(dir.path()); }
    testsupport::TempDir dir;
};

TEST_F(PythonFixtures, DbaseIIIWithMemoReadsLikeDbfread)
{
    const QString path = dir.file(QStringLiteral("dbase3.dbf"));
    const DbfFile table(path);

    EXPECT_TRUE(table.hasMemoFile());
    EXPECT_EQ(table.codePage().id(), CodePage::Cp852);
    const FieldDefs expectedDefs = {
        {QStringLiteral("NAME"), FieldType::Text, 24, 0},   {QStringLiteral("QTY"), FieldType::Float, 10, 3},
        {QStringLiteral("PRICE"), FieldType::Float, 12, 4}, {QStringLiteral("DAT"), FieldType::Date, 0, 0},
        {QStringLiteral("OK"), FieldType::Boolean, 0, 0},   {QStringLiteral("NOTE"), FieldType::Memo, 0, 0}};
    EXPECT_EQ(table.fieldDefs(), expectedDefs);
    // fields() keeps the raw type character from the header, here 'F', while fieldDefs maps that
    // character to FieldType::Float.
    EXPECT_EQ(table.fields().at(2).type, 'F');
    // A lower-case name finds the upper-case header name, so fieldIndex matches names without
    // regard to case; field indices count from 0, record numbers from 1.
    EXPECT_EQ(table.fieldIndex(QStringLiteral("price")), 2);

    // Four records, the second deleted: hidden by scan, still there by number.
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_TRUE(table.isDeleted(2));
    EXPECT_FALSE(table.isDeleted(1));
    // record() still returns the stored values of a deleted row, while scan leaves that row out.
    EXPECT_EQ(table.record(2).at(0).toString(), QStringLiteral("zmazaný"));

    QList<qint64> recnos;
    QList<QVariantList> rows;
    // The callback runs once per live record, in file order, with that record's number.
    table.scan([&](qint64 recno, const QVariantList& values) {
        recnos.append(recno);
        rows.append(values); // copies kept across calls must not change when the row is reused
    });
    EXPECT_EQ(recnos, (QList<qint64>{1, 3, 4}));
    // Each scanned row must equal a direct record() read of the same number, so both ways of
    // reading decode alike.
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows.at(i), table.record(recnos.at(i))) << "record " << recnos.at(i);

    const QVariantList first = rows.at(0);
    EXPECT_EQ(first.at(0), QVariant(QStringLiteral("Ľščťžýáíé ĽŠČŤŽÝÁÍÉ")));
    EXPECT_EQ(first.at(1), QVariant(12.5));
    EXPECT_EQ(first.at(2), QVariant(0.1234));
    EXPECT_EQ(first.at(3), QVariant(QDate(2023, 2, 28)));
    EXPECT_EQ(first.at(4), QVariant(true));
    EXPECT_EQ(first.at(5), QVariant(QStringLiteral("poznámka ľščť\nriadok 2")));
    // rows.at(1) is record 3; every one of its six fields must read as a null QVariant.
    for (const QVariant& v : rows.at(1))
        EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
    // rows.at(2) is record 4, which carries a negative float and a false logical.
    EXPECT_EQ(rows.at(2).at(1), QVariant(-1234.125));
    EXPECT_EQ(rows.at(2).at(4), QVariant(false));

    // expectSameRecords asserts equal row counts, so dbfread's "records" array must hold exactly
    // the live records that scan returned.
    const QJsonObject theirs = dbftest::dbfread(path);
    dbftest::expectSameRecords(rows, theirs.value(QStringLiteral("records")).toArray());
}

TEST_F(PythonFixtures, VisualFoxProBinaryFieldsReadLikeDbfread)
{
    const QString path = dir.file(QStringLiteral("foxpro.dbf"));
    const DbfFile table(path);
    EXPECT_EQ(table.codePage().id(), CodePage::Cp1250);
    const QList<FieldType> types = {FieldType::Text,  FieldType::Integer,  FieldType::Float,
                                    FieldType::Money, FieldType::DateTime, FieldType::Memo};
    // ASSERT rather than EXPECT, so the loop below never calls at(i) past the end of fieldDefs.
    ASSERT_EQ(table.fieldDefs().size(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(table.fieldDefs().at(i).type, types.at(i)) << i;

    const QList<QVariantList> rows = readAll(path);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).at(0), QVariant(QStringLiteral("Žltý kôň")));
    EXPECT_EQ(rows.at(0).at(1), QVariant(qlonglong(-42)));
    EXPECT_EQ(rows.at(0).at(2), QVariant(2.25));
    // The value is converted with toDateTime before comparing, so the check is on the date and
    // time, not on the QVariant wrapper.
    EXPECT_EQ(rows.at(0).at(4).toDateTime(), QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(rows.at(0).at(5), QVariant(QStringLiteral("memo ťažký")));
    // An empty DateTime in the second row reads as null.
    EXPECT_TRUE(rows.at(1).at(4).isNull());

    dbftest::expectSameRecords(rows, dbftest::dbfread(path).value(QStringLiteral("records")).toArray());
}

TEST_F(PythonFixtures, MemoFileIsFoundInAnyLetterCaseAndMissingOneReadsNull)
{
    const QString path = dir.file(QStringLiteral("dbase3.dbf"));
    // The memo file is renamed to upper case; the reader must still find it next to dbase3.dbf.
    ASSERT_TRUE(QFile::rename(dir.file(QStringLiteral("dbase3.dbt")), dir.file(QStringLiteral("DBASE3.DBT"))));
    EXPECT_EQ(readAll(path).at(0).at(5), QVariant(QStringLiteral("poznámka ľščť\nriadok 2")));

    // With no memo file at all, the table still opens: only the memo column reads as null, and the
    // other fields read as before.
    ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("DBASE3.DBT"))));
    const DbfFile table(path);
    EXPECT_FALSE(table.hasMemoFile());
    const QList<QVariantList> rows = readAll(path);
    EXPECT_TRUE(rows.at(0).at(5).isNull());
    EXPECT_EQ(rows.at(0).at(0), QVariant(QStringLiteral("Ľščťžýáíé ĽŠČŤŽÝÁÍÉ")));
}

TEST(DbfRead, TextIsDecodedByTheHeadersCodePage)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("cp.dbf"));
    // The append runs in a nested scope, so the ReadWrite table is destroyed before the raw bytes
    // are read.
    DbfFile::create(path, {{QStringLiteral("T"), FieldType::Text, 4, 0}});
    {
        DbfFile table(path, DbfFile::Mode::ReadWrite);
        table.append({QStringLiteral("ľšč")}); // CP852: 0x96 0xE7 0x9F
    }
    const QByteArray written = testsupport::readFile(path);
    // Each case gives a value for header byte 29, the code page mark (the create test checks that
    // create writes 0x64 there), and the text that the same stored bytes must decode to under that
    // mark.
    const struct
    {
        char driver;
        QString text;
    } cases[] = {{'\x64', QStringLiteral("ľšč")},
                 {'\x00', QStringLiteral("ľšč")},
                 {'\xC8', QStringLiteral("–çź")},
                 {'\x03', QStringLiteral("–çŸ")}};
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so byte 29 is the only byte that differs from the
        // written file.
        QByteArray bytes = written;
        bytes[29] = c.driver;
        dir.write(QStringLiteral("cp.dbf"), bytes);
        // The 4-byte field holds three characters plus padding, and the expected text has no
        // trailing blank, so padding is trimmed on read.
        EXPECT_EQ(readAll(path).at(0).at(0), QVariant(c.text)) << int(uchar(c.driver));
    }
}

TEST(DbfRead, ScanCrossesReadBlocksWithoutLosingRecords)
{
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("big.dbf"));
    // A 100-character text column makes each record large, so a few thousand records already fill
    // a read block.
    DbfFile::create(path,
                    {{QStringLiteral("N"), FieldType::Integer, 0, 0}, {QStringLiteral("T"), FieldType::Text, 100, 0}});
    const int count = 25000; // about 2.8 MB: several read blocks, the last one partial
    {
        DbfFile table(path, DbfFile::Mode::ReadWrite);
        QList<QVariantList> rows;
        for (int i = 1; i <= count; ++i)
            rows.append({i, QStringLiteral("riadok č. %1").arg(i)});
        // appendRows returns the number of the first record it wrote: 1 for the first batch of
        // 100, and 101 for the remaining 24900 rows.
        EXPECT_EQ(table.appendRows(rows.mid(0, 100)), 1);
        EXPECT_EQ(table.appendRows(rows.mid(100)), 101);
        // Deleting record 10000 leaves a gap in the middle, which the scan must still skip after
        // crossing block boundaries.
        table.setDeleted(10000);
    }
    qint64 expected = 1;
    int seen = 0;
    // A temporary read-only DbfFile, opened after the writer's scope has closed.
    DbfFile(path).scan([&](qint64 recno, const QVariantList& values) {
        // Steps over the deleted number, so expected always holds the next live record number.
        if (expected == 10000)
            ++expected;
        // An ASSERT inside the lambda returns only from the lambda; the failure is recorded, but
        // the scan goes on calling it.
        ASSERT_EQ(recno, expected);
        ASSERT_EQ(values.at(0).toLongLong(), recno);
        ASSERT_EQ(values.at(1).toString(), QStringLiteral("riadok č. %1").arg(recno));
        ++expected;
        ++seen;
    });
    // 25000 records minus the one deleted leaves 24999.
    EXPECT_EQ(seen, count - 1);
}

} // namespace
