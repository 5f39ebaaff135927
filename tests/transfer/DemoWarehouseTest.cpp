// The demo warehouse: deterministic, and carrying every case the transfer has to meet.
#include "TransferFixture.h"

#include "engine/dbase/DbfFile.h"
#include "tools/demo/DemoWarehouse.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <TestSupport.h>
#include <gtest/gtest.h>

using namespace transfertest;

namespace {

// Converts a UTF-8 literal to a QString, so expected values written with Slovak letters keep those
// letters.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Builds three warehouses. The two with the default seed must match row for row in every file. The
// one with seed 2 only has to differ in s_io.dbf, the movement lines.
TEST(DemoWarehouse, SameSeedSameTablesOtherSeedOtherLines)
{
    testsupport::TempDir a, b, c;
    DemoWarehouse::Options options;
    options.issueLines = 500;
    DemoWarehouse::generate(a.path(), options);
    DemoWarehouse::generate(b.path(), options);
    options.seed = 2;
    DemoWarehouse::generate(c.path(), options);
    const QStringList files = QDir(a.path()).entryList(QDir::Files, QDir::Name);
    // The count comes from the files in a only. Each of them is then read from b too, so the two
    // folders are compared file by file under the same names.
    EXPECT_EQ(files.size(), 12); // the warehouse's eleven tables and the production costs
    for (const QString& f : files)
        EXPECT_EQ(readRows(a.file(f)), readRows(b.file(f))) << f.toStdString();
    EXPECT_NE(readRows(a.file(s("s_io.dbf"))), readRows(c.file(s("s_io.dbf"))));
}

// Each block checks one case on 3000 issue lines: two or more four-character store codes, both
// movement directions, firms with column 17 filled, Slovak letters, a blank firm number, every
// weight unit, decimal commas, a blank card key, several partner types, unlinked and previous-year
// issue lines, deleted records and one parameter row.
TEST(DemoWarehouse, CarriesTheCasesOfTheTransfer)
{
    testsupport::TempDir dir;
    DemoWarehouse::Options options;
    options.issueLines = 3000;
    const DemoWarehouse::Counts counts = DemoWarehouse::generate(dir.path(), options);
    // rows returns a table's live rows. column collects the distinct string values of one column,
    // so its size counts distinct values and duplicates collapse.
    auto rows = [&](const char* t) { return readRows(dir.file(s(t))); };
    auto column = [&](const char* t, int i) {
        QSet<QString> values;
        for (const QVariantList& r : rows(t))
            values << r[i].toString();
        return values;
    };

    QSet<QString> stores;
    for (const QVariantList& r : rows("s_divis.dbf")) {
        // Only rows of type "S" in column 2 are stores. Their codes must be exactly four
        // characters, so padding counts toward the width.
        if (r[2].toString() == s("S"))
            stores << r[0].toString();
    }
    EXPECT_GE(stores.size(), 2);
    for (const QString& code : stores)
        EXPECT_EQ(code.size(), 4) << code.toStdString();
    EXPECT_TRUE(column("s_move.dbf", 2).contains(s("O")) && column("s_move.dbf", 2).contains(s("I")));

    int icx = 0;
    bool slovak = false, blankNumber = false;
    for (const QVariantList& r : rows("pe_firmy.dbf")) {
        icx += !r[17].toString().isEmpty();
        slovak = slovak || r[16].toString().contains(QRegularExpression(s("[áäčďéíĺľňóôŕšťúýž]")));
        // isNull is true only for an empty value, so this flags a firm stored without a number in
        // column 0.
        blankNumber = blankNumber || r[0].isNull();
    }
    EXPECT_GT(icx, 0);
    EXPECT_TRUE(slovak);
    EXPECT_TRUE(blankNumber);

    QSet<QString> weightUnits;
    for (const QString& u : column("s_uni.dbf", 4))
        weightUnits << u.trimmed().toUpper();
    for (const char* u : {"KG", "T", "Q", "G", "DG", "L"})
        EXPECT_TRUE(weightUnits.contains(s(u))) << u;
    bool decimalComma = false;
    // Columns 2 and 3 hold ratios as text. At least one of them must be written with a decimal
    // comma.
    for (const QVariantList& r : rows("s_unitra.dbf"))
        decimalComma =
            decimalComma || r[2].toString().contains(QLatin1Char(',')) || r[3].toString().contains(QLatin1Char(','));
    EXPECT_TRUE(decimalComma);
    // An empty QString in the set means some card's key is blank.
    EXPECT_TRUE(column("s_card.dbf", 0).contains(QString()));
    EXPECT_GE(column("s_card.dbf", 6).size(), 8);

    // Issue documents to customers and to other partners; lines of the previous year; issue
    // lines without a link; a blank line key.
    EXPECT_TRUE(column("s_headio.dbf", 5).contains(s("C")) && column("s_headio.dbf", 5).size() >= 3);
    const QSet<QString> linked = column("s_relios.dbf", 0);
    int unlinked = 0, previousYear = 0;
    bool blankRef = false;
    for (const QVariantList& r : rows("s_io.dbf")) {
        // Only issue lines, those with "O" in column 10, are examined.
        if (r[10].toString() != s("O"))
            continue;
        // An issue line counts as unlinked when its key never appears in column 0 of s_relios.dbf.
        unlinked += !linked.contains(r[0].toString());
        previousYear += r[4].toDate().year() == options.year - 1;
        blankRef = blankRef || r[0].isNull();
    }
    EXPECT_GT(unlinked, 0);
    EXPECT_GT(previousYear, 0);
    EXPECT_TRUE(blankRef);
    // counts reports the number of issue lines that was requested.
    EXPECT_EQ(counts.issueLines, 3000);

    for (const char* t : {"pe_firmy.dbf", "s_card.dbf", "s_headio.dbf", "s_io.dbf"}) {
        DbfFile file(dir.file(s(t)));
        // recordCount includes deleted records, while readRows returns only live ones. A strictly
        // larger count shows that each of these four tables holds at least one deleted record.
        EXPECT_GT(file.recordCount(), rows(t).size()) << t << " has a deleted record";
    }
    const QList<QVariantList> par = rows("s_par.dbf");
    ASSERT_EQ(par.size(), 1);
    // s_par.dbf must hold exactly one row, and the fifth character of its column 3 must be "!".
    EXPECT_EQ(par[0][3].toString().mid(4, 1), s("!"));
}

// Runs the command-line tool as a real process. A run with 300 lines and seed 7 succeeds. A second
// run into the same folder must fail, name --force and leave s_io.dbf byte-for-byte unchanged. A
// forced run must rewrite it, and a negative line count must fail.
TEST(DemoWarehouse, CommandLine)
{
    testsupport::TempDir dir;
    const QString target = dir.file(s("sklad"));
    const auto ok = testsupport::runProcess(testsupport::builtProgram(s("vaxolctl")),
                                            {s("demo-warehouse"), target, s("--lines"), s("300"), s("--seed"), s("7")});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    int issueLines = 0;
    for (const QVariantList& r : readRows(QDir(target).filePath(s("s_io.dbf"))))
        issueLines += r[10].toString() == s("O");
    // 300 requested issue lines leave 299 live ones.
    EXPECT_EQ(issueLines, 300 - 1); // one of them is deleted

    // A folder that holds a warehouse is overwritten only with --force.
    const QByteArray lines = testsupport::readFile(QDir(target).filePath(s("s_io.dbf")));
    const auto again = testsupport::runProcess(testsupport::builtProgram(s("src/tools/vaxolctl/vaxolctl")),
                                               {s("demo-warehouse"), target, s("--lines"), s("20")});
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(again.err).contains(s("--force"))) << again.err.toStdString();
    EXPECT_EQ(testsupport::readFile(QDir(target).filePath(s("s_io.dbf"))), lines);
    const auto forced = testsupport::runProcess(testsupport::builtProgram(s("src/tools/vaxolctl/vaxolctl")),
                                                {s("demo-warehouse"), target, s("--lines"), s("20"), s("--force")});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_NE(testsupport::readFile(QDir(target).filePath(s("s_io.dbf"))), lines);

    const auto bad = testsupport::runProcess(testsupport::builtProgram(s("src/tools/vaxolctl/vaxolctl")),
                                             {s("demo-warehouse"), target, s("--lines"), s("-5")});
    // --lines -5 must end with a non-zero exit code.
    EXPECT_NE(bad.exitCode, 0);
}

} // namespace
