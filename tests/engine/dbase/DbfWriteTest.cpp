/*
 * Tests that DbfFile creates, appends, updates, deletes and zaps tables in a form dbfread reads
 * back, and that values or field lists it cannot store are refused with an EngineError while the
 * file stays unchanged byte for byte. Before each test, the WrittenTable fixture creates an empty
 * table with one field of each type. expectRefused wraps a write, checks that the message holds
 * the path and the given fragments, and compares the file's bytes before and after. Expected rows
 * are written as JSON in dbfread's spelling and checked against both readers.
 */
#include "DbfTestUtil.h"
#include "TestSupport.h"
#include "engine/EngineError.h"
#include "engine/dbase/DbfFile.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using dbftest::readAll;

namespace {

// Builds a JSON array from a brace list, so each expected row stays one expression.
QJsonArray row(std::initializer_list<QJsonValue> values)
{
    return QJsonArray(values);
}

// Runs a write that must fail: it raises EngineError whose message names the file and every
// given fragment, and leaves the file byte for byte as it was.
template <typename Write> void expectRefused(const QString& path, Write write, const QStringList& fragments)
{
    const QByteArray before = testsupport::readFile(path);
    try {
        write();
        // Reached only when the write returned without throwing.
        ADD_FAILURE() << "no error for " << fragments.join(QLatin1Char(' ')).toStdString();
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        for (const QString& fragment : fragments)
            EXPECT_TRUE(e.message().contains(fragment)) << e.message().toStdString();
    }
    EXPECT_EQ(testsupport::readFile(path), before);
}

// One field of each FieldType the writer takes; a width of 0 leaves the size to the writer, and
// the header test shows the widths it picks, such as N(11,0) for Integer and N(20,4) for Money.
const FieldDefs kAllTypes = {
    {QStringLiteral("Name"), FieldType::Text, 12, 0},   {QStringLiteral("CNT"), FieldType::Integer, 0, 0},
    {QStringLiteral("SHORTV"), FieldType::Short, 0, 0}, {QStringLiteral("AMOUNT"), FieldType::Float, 10, 3},
    {QStringLiteral("RATIO"), FieldType::Float, 0, 0},  {QStringLiteral("PRICE"), FieldType::Money, 0, 0},
    {QStringLiteral("DAY"), FieldType::Date, 0, 0},     {QStringLiteral("STAMP"), FieldType::DateTime, 0, 0},
    {QStringLiteral("FLAG"), FieldType::Boolean, 0, 0}, {QStringLiteral("NOTE"), FieldType::Memo, 0, 0}};

class WrittenTable : public testing::Test
{
protected:
    void SetUp() override { DbfFile::create(path, kAllTypes); }
    testsupport::TempDir dir;
    // Declared after dir because it is initialised from it.
    QString path = dir.file(QStringLiteral("out.dbf"));
};

TEST_F(WrittenTable, CreateWritesDbaseIIIHeaderWithCp852)
{
    const QByteArray bytes = testsupport::readFile(path);
    ASSERT_GE(bytes.size(), 32);
    EXPECT_EQ(uchar(bytes.at(0)), 0x03);
    EXPECT_EQ(uchar(bytes.at(29)), 0x64);
    const QDate today = QDate::currentDate();
    // The header date is stored as year minus 1900, month and day, and must equal the day of
    // creation.
    EXPECT_EQ(QDate(1900 + uchar(bytes.at(1)), bytes.at(2), bytes.at(3)), today);
    // Even with no records, the file ends with the 0x1A end marker.
    EXPECT_EQ(bytes.back(), '\x1A');

    const QJsonObject theirs = dbftest::dbfread(path);
    // Every type maps onto a dBASE III letter: Integer, Short, Float and Money become N with the
    // writer's widths, DateTime is stored as D, Memo as C(254), and names are upper-cased.
    const QJsonArray expected = {row({"NAME", "C", 12, 0}),   row({"CNT", "N", 11, 0}),   row({"SHORTV", "N", 6, 0}),
                                 row({"AMOUNT", "N", 10, 3}), row({"RATIO", "N", 20, 6}), row({"PRICE", "N", 20, 4}),
                                 row({"DAY", "D", 8, 0}),     row({"STAMP", "D", 8, 0}),  row({"FLAG", "L", 1, 0}),
                                 row({"NOTE", "C", 254, 0})};
    EXPECT_EQ(theirs.value(QStringLiteral("fields")).toArray(), expected);
    EXPECT_EQ(theirs.value(QStringLiteral("encoding")).toString(), QStringLiteral("cp852"));
    EXPECT_TRUE(theirs.value(QStringLiteral("records")).toArray().isEmpty());
}

TEST_F(WrittenTable, AppendedValuesReadEqualByDbfread)
{
    {
        DbfFile table(path, DbfFile::Mode::ReadWrite);
        // append returns the number of the new record.
        EXPECT_EQ(table.append({QStringLiteral("Ľščťžýáíé"), 2147483647LL, -32768, -12.3456, 0.1, 1234.56789,
                                QDate(2024, 2, 29), QDateTime(QDate(2023, 1, 2), QTime(10, 0)), true,
                                QStringLiteral("ĽŠČŤŽÝÁÍÉ dlhá poznámka")}),
                  1);
        EXPECT_EQ(table.append({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                QVariant(), QVariant(), QVariant()}),
                  2);
        // Text longer than the field is cut; leading blanks stay; € is not in CP852.
        table.append({QStringLiteral("  ab€ cdefghijkl"), 0, 0, -0.0001, 1e12, 0, QStringLiteral("1999-12-31"),
                      QDate(2000, 1, 1), false, QString(300, QLatin1Char('x'))});
        EXPECT_EQ(table.recordCount(), 3);
    }
    // The numbers are rounded to the field's decimals: -12.3456 becomes -12.346 at 3 places and
    // 1234.56789 becomes 1234.5679 at 4. The DateTime keeps only its date, and null texts come
    // back from dbfread as "", which same() accepts as equal to null.
    const QJsonArray expected = {
        row({"Ľščťžýáíé", 2147483647, -32768, -12.346, 0.1, 1234.5679, "2024-02-29", "2023-01-02", true,
             "ĽŠČŤŽÝÁÍÉ dlhá poznámka"}),
        row({"", QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(),
             QJsonValue(), ""}),
        row({"  ab? cdefgh", 0, 0, 0, 1e12, 0, "1999-12-31", "2000-01-01", false, QString(254, QLatin1Char('x'))})};
    const QJsonObject theirs = dbftest::dbfread(path);
    // dbfread's records are checked against the expected rows, and then our own read is checked
    // against the same rows.
    dbftest::expectSameRecords(dbftest::toRows(expected), theirs.value(QStringLiteral("records")).toArray());
    dbftest::expectSameRecords(readAll(path), expected);
    EXPECT_TRUE(readAll(path).at(1).at(0).isNull()); // blanks read as empty, not as ""
}

TEST_F(WrittenTable, ValuesThatDoNotFitAreRefusedAndChangeNothing)
{
    DbfFile table(path, DbfFile::Mode::ReadWrite);
    // Every value here fits its field; STAMP (index 7) and NOTE (index 9) are left null.
    const QVariantList good = {QStringLiteral("a"), 1,          1,    1.5,       1.5, 1.5,
                               QDate(2020, 1, 1),   QVariant(), true, QVariant()};
    table.append(good);
    const struct
    {
        int field;
        QVariant value;
        QString fragment;
    } cases[] = {
        {1, 123456789012LL, QStringLiteral("CNT")}, // N(11,0)
        {2, -1234567, QStringLiteral("SHORTV")},    // N(6,0)
        {3, 1234567.5, QStringLiteral("AMOUNT")},   // N(10,3) needs 11 characters
        {3, QStringLiteral("abc"), QStringLiteral("nie je to číslo")},
        {5, std::numeric_limits<double>::infinity(), QStringLiteral("PRICE")},
        {6, QStringLiteral("2023-02-30"), QStringLiteral("nie je to dátum")},
        {6, QDate(), QStringLiteral("DAY")},
        {6, 42, QStringLiteral("DAY")},
        {8, QStringLiteral("X"), QStringLiteral("FLAG")},
    };
    // Each bad value is tried both as a new record and as an update of record 1, and the file must
    // be unchanged after each attempt.
    for (const auto& c : cases) {
        QVariantList values = good;
        values[c.field] = c.value;
        SCOPED_TRACE(c.fragment.toStdString());
        expectRefused(path, [&] { table.append(values); }, {c.fragment});
        expectRefused(path, [&] { table.update(1, values); }, {c.fragment});
    }
    QVariantList bad = good;
    bad[6] = QStringLiteral("31.12.2023");
    // The third row is bad, so the whole batch is refused and the two good rows before it are not
    // written either; "31.12.2023" is not an accepted date form.
    expectRefused(path, [&] { table.appendRows({good, good, bad, good}); }, {QStringLiteral("DAY")});
    // Nine values for ten fields.
    expectRefused(path, [&] { table.append(good.mid(1)); }, {QStringLiteral("10 polí")});
    // Only record 1 exists.
    expectRefused(path, [&] { table.update(2, good); }, {QStringLiteral("Záznam 2")});
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(readAll(path).size(), 1);

    // The default mode is read-only; this second handle opens the same file while table is still
    // open.
    DbfFile readOnly(path);
    expectRefused(path, [&] { readOnly.append(good); }, {QStringLiteral("len na čítanie")});
    expectRefused(path, [&] { readOnly.setDeleted(1); }, {QStringLiteral("len na čítanie")});
}

TEST_F(WrittenTable, ZapEmptiesAndAppendStartsAgain)
{
    DbfFile table(path, DbfFile::Mode::ReadWrite);
    // Ten null values, one for each field.
    QVariantList values(kAllTypes.size());
    values[0] = QStringLiteral("prvý");
    table.append(values);
    table.append(values);
    table.zap();
    EXPECT_EQ(table.recordCount(), 0);
    // After zap the file is only the header plus one byte, the 0x1A end marker.
    EXPECT_EQ(testsupport::readFile(path).size(), table.header().headerLength + 1);
    EXPECT_TRUE(dbftest::dbfread(path).value(QStringLiteral("records")).toArray().isEmpty());
    values[0] = QStringLiteral("druhý");
    // Record numbering starts again at 1.
    EXPECT_EQ(table.append(values), 1);
    EXPECT_EQ(dbftest::dbfread(path).value(QStringLiteral("records")).toArray().at(0).toArray().at(0),
              QStringLiteral("druhý"));
}

TEST(DbfWrite, InPlaceEditsOfAPythonTableAreSeenByDbfread)
{
    testsupport::TempDir dir;
    dbftest::writePythonFixtures(dir.path());
    const QString path = dir.file(QStringLiteral("dbase3.dbf"));
    {
        DbfFile table(path, DbfFile::Mode::ReadWrite);
        // Starts from the stored row, so unchanged fields, including the memo, are written back as
        // they were.
        QVariantList first = table.record(1);
        first[0] = QStringLiteral("Zmenené ťť");
        first[1] = 99.999;
        table.update(1, first); // the memo text is unchanged and stays
        // Record 3 is deleted and record 2 is undeleted, so the live records become 1, 2, 4 and
        // the new 5.
        table.setDeleted(3);
        table.setDeleted(2, false);
        table.append({QStringLiteral("Nový Ž"), 7, QVariant(), QDate(2030, 12, 24), true, QVariant()});

        first[5] = QStringLiteral("iná poznámka");
        // Changing the memo text is refused with a message naming NOTE. By this point the earlier
        // edits are on disk, and expectRefused checks that the refused update leaves them
        // unchanged.
        expectRefused(path, [&] { table.update(1, first); }, {QStringLiteral("NOTE")});
    }
    const QJsonObject theirs = dbftest::dbfread(path);
    // Undeleted record 2 ("zmazaný") is live again and reads with an empty memo, followed by
    // record 4 and the appended row.
    const QJsonArray expected = {row({"Zmenené ťť", 99.999, 0.1234, "2023-02-28", true, "poznámka ľščť\nriadok 2"}),
                                 row({"zmazaný", 1, 1, "2000-01-01", false, ""}),
                                 row({"úvod", -1234.125, -0.5, "1999-12-31", false, ""}),
                                 row({"Nový Ž", 7, QJsonValue(), "2030-12-24", true, ""})};
    dbftest::expectSameRecords(readAll(path), theirs.value(QStringLiteral("records")).toArray());
    dbftest::expectSameRecords(readAll(path), expected);
    // The only deleted record left is record 3.
    EXPECT_EQ(theirs.value(QStringLiteral("deleted")).toArray().size(), 1);
}

TEST(DbfWrite, CreateRefusesImpossibleFieldsAndKeepsTheOldFile)
{
    testsupport::TempDir dir;
    // dir.write returns the path of the file it wrote.
    const QString path = dir.write(QStringLiteral("old.dbf"), QByteArray("old contents"));
    const struct
    {
        FieldDefs fields;
        QString fragment;
    } cases[] = {
        {{}, QStringLiteral("žiadne polia")},
        {{{QStringLiteral("A"), FieldType::Text, 5, 0}, {QStringLiteral("a"), FieldType::Integer, 0, 0}},
         QStringLiteral("dvakrát")},
        {{{QStringLiteral("ELEVENCHARS"), FieldType::Text, 5, 0}}, QStringLiteral("ELEVENCHARS")},
        {{{QStringLiteral("ČÍSLO"), FieldType::Text, 5, 0}}, QStringLiteral("ČÍSLO")},
        {{{QStringLiteral("T"), FieldType::Text, 0, 0}}, QStringLiteral("1 až 254")},
        {{{QStringLiteral("T"), FieldType::Text, 255, 0}}, QStringLiteral("1 až 254")},
        {{{QStringLiteral("F"), FieldType::Float, 30, 2}}, QStringLiteral("N(30,2)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment.toStdString());
        // Each refused create must leave the old file's contents as they were.
        expectRefused(path, [&] { DbfFile::create(path, c.fields); }, {c.fragment});
    }
}

} // namespace
