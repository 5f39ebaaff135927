/*
 * Tests DbfRestructure::addField and dropField, and DbfFile::restructure, on the Python-written
 * dBASE III fixture. Values must follow their fields by name, deleted marks and memo text must
 * survive, and dbfread must read the rewritten file the same way DbfFile does. Each refused change
 * must throw an EngineError whose message names the file, and must leave the file's bytes
 * unchanged. The Restructure fixture writes fresh fixtures for each test, so a change made in one
 * test never reaches another.
 */
#include "engine/dbase/DbfRestructure.h"
#include "DbfTestUtil.h"
#include "TestSupport.h"
#include "engine/EngineError.h"
#include "engine/dbase/DbfFile.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using dbftest::readAll;

namespace {

// Takes the first element of each entry in dbfread's "fields" array, which is the field name.
QStringList fieldNames(const QJsonObject& dump)
{
    QStringList names;
    for (const QJsonValue& f : dump.value(QStringLiteral("fields")).toArray())
        names.append(f.toArray().at(0).toString());
    return names;
}

class Restructure : public testing::Test
{
protected:
    void SetUp() override { dbftest::writePythonFixtures(dir.path()); }
    testsupport::TempDir dir;
    // Members are initialised in declaration order, so dir must stay declared before path, which
    // is built from it.
    QString path = dir.file(QStringLiteral("dbase3.dbf"));
};

TEST_F(Restructure, AddAndDropKeepValuesByNameDeletedMarksAndMemos)
{
    const QList<QVariantList> before = readAll(path);

    // The name is given as "Extra" but dbfread lists "EXTRA", so added names are stored in upper
    // case.
    DbfRestructure::addField(path, {QStringLiteral("Extra"), FieldType::Text, 5, 0});
    QJsonObject theirs = dbftest::dbfread(path);
    EXPECT_EQ(fieldNames(theirs), (QStringList{"NAME", "QTY", "PRICE", "DAT", "OK", "NOTE", "EXTRA"}));
    QList<QVariantList> expected = before;
    for (QVariantList& row : expected)
        row.append(QVariant());
    EXPECT_EQ(readAll(path), expected);
    dbftest::expectSameRecords(expected, theirs.value(QStringLiteral("records")).toArray());
    // The deleted record keeps its mark through the rewrite.
    EXPECT_EQ(theirs.value(QStringLiteral("deleted")).toArray().size(), 1);

    // A lower-case name drops QTY, so names are matched without regard to case.
    DbfRestructure::dropField(path, QStringLiteral("qty"));
    theirs = dbftest::dbfread(path);
    EXPECT_EQ(fieldNames(theirs), (QStringList{"NAME", "PRICE", "DAT", "OK", "NOTE", "EXTRA"}));
    for (QVariantList& row : expected)
        row.removeAt(1);
    EXPECT_EQ(readAll(path), expected);
    dbftest::expectSameRecords(expected, theirs.value(QStringLiteral("records")).toArray());
    // Deleted record 2 keeps both its values and its mark through both rewrites.
    EXPECT_EQ(DbfFile(path).record(2).at(0), QVariant(QStringLiteral("zmazaný")));
    EXPECT_TRUE(DbfFile(path).isDeleted(2));
}

TEST_F(Restructure, NewFieldListReordersAndConvertsByName)
{
    // The order of the new list sets the column order; "dat" matches DAT, QTY turns from a number
    // into text, NAME is cut to 5 characters, and PRICE and OK are dropped.
    DbfFile::restructure(path, {{QStringLiteral("dat"), FieldType::Date, 0, 0},
                                {QStringLiteral("QTY"), FieldType::Text, 12, 0},
                                {QStringLiteral("NAME"), FieldType::Text, 5, 0},
                                {QStringLiteral("NOTE"), FieldType::Memo, 0, 0}});
    const QList<QVariantList> rows = readAll(path);
    // Three rows, because scan skips deleted record 2.
    ASSERT_EQ(rows.size(), 3);
    // 12.5 becomes the text "12.5", and the name keeps only its first 5 characters.
    EXPECT_EQ(rows.at(0), (QVariantList{QDate(2023, 2, 28), QStringLiteral("12.5"), QStringLiteral("Ľščťž"),
                                        QStringLiteral("poznámka ľščť\nriadok 2")}));
    EXPECT_EQ(rows.at(2).at(1), QVariant(QStringLiteral("-1234.125")));
    dbftest::expectSameRecords(rows, dbftest::dbfread(path).value(QStringLiteral("records")).toArray());
}

TEST_F(Restructure, RefusalsLeaveTheFileAsItWas)
{
    const QByteArray original = testsupport::readFile(path);
    const struct
    {
        std::function<void()> change;
        QString fragment;
    } cases[] = {
        {[&] {
             DbfRestructure::addField(path, {QStringLiteral("name"), FieldType::Text, 5, 0});
         },
         "NAME už"},
        {[&] {
             // Thirteen characters; the write test shows that eleven are already refused.
             DbfRestructure::addField(path, {QStringLiteral("TOO_LONG_NAME"), FieldType::Text, 5, 0});
         },
         "TOO_LONG_NAME"},
        {[&] { DbfRestructure::dropField(path, QStringLiteral("NONE")); }, "NONE v súbore"},
        {[&] {
             DbfFile::restructure(path, {{QStringLiteral("NAME"), FieldType::Text, 5, 0},
                                         {QStringLiteral("name"), FieldType::Text, 5, 0}});
         },
         "dvakrát"},
        // -1234.125 needs more than N(6,2) holds: the conversion fails on the last record.
        {[&] {
             DbfFile::restructure(path, {{QStringLiteral("QTY"), FieldType::Float, 6, 2}});
         },
         "N(6,2)"},
        {[&] { DbfFile::restructure(path, {}); }, "žiadne polia"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment.toStdString());
        try {
            c.change();
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            // Every refusal message must contain the table's path as well as the case's fragment.
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.fragment)) << e.message().toStdString();
        }
        // Checked after every case, including the one that fails only at the last record after
        // others have already been converted.
        EXPECT_EQ(testsupport::readFile(path), original);
    }

    testsupport::TempDir other;
    const QString single = other.file(QStringLiteral("one.dbf"));
    DbfFile::create(single, {{QStringLiteral("ONLY"), FieldType::Text, 3, 0}});
    // Dropping the only field would leave no fields, so it is refused as well.
    EXPECT_THROW(DbfRestructure::dropField(single, QStringLiteral("only")), EngineError);
}

} // namespace
