/*
 * Tests the export of a data set to a text table or a workbook. The fixture builds a two-row table
 * under the Slovak locale, with text, money, date, float and a calculated field. Each test queues
 * the file chooser's answers in advance and then runs exportDataSet or the CSV writer. It checks
 * the written bytes, the chooser's request and the error messages, and that the table's record
 * position and controls are restored afterwards.
 */
#include "AppFixture.h"

#include "app/DataSetCsvWriter.h"
#include "app/FileChooser.h"
#include "engine/Table.h"
#include "engine/TableFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLocale>

using testsupport::readFile;

namespace {

class ExportDataSetTest : public AppFixture
{
protected:
    ExportDataSetTest()
    {
        // The Slovak default locale gives a comma decimal separator, and the writer then separates
        // fields with semicolons, as the expected bytes require; the destructor puts the C locale
        // back so later tests are unaffected.
        QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
        // The Excel key names the folder the chooser is expected to open in, which the first test
        // checks.
        writeIni(QStringLiteral("[Vaxol]\nObchodnik=0\nExcel=%1\n").arg(path(QStringLiteral("excel"))));
        const TableDef def{QStringLiteral("T"),
                           {{QStringLiteral("ID"), FieldType::Integer},
                            {QStringLiteral("NAZOV"), FieldType::Text, 40},
                            {QStringLiteral("SUMA"), FieldType::Money},
                            {QStringLiteral("DATUM"), FieldType::Date},
                            {QStringLiteral("VAHA"), FieldType::Float}},
                           {QStringLiteral("ID")},
                           {}};
        TableFile::create(path(QStringLiteral("t.db")), def);
        table.setDirectory(m_dir.path());
        table.setTableName(QStringLiteral("t.db"));
        // POPIS is computed rather than stored: each row's value is "č. " followed by its ID, and
        // the export must include it as the last column.
        table.addCalculatedField({QStringLiteral("POPIS"), FieldType::Text, 20});
        table.setOnCalcFields([](DataSet& ds) {
            ds.setValue(QStringLiteral("POPIS"), QStringLiteral("č. ") + ds.value(QStringLiteral("ID")).toString());
        });
        table.open();
        addRow(1, QStringLiteral("Pivo \"Zlatý\" bažant; 0,5 l"), 1234.5, QDate(2024, 3, 7), 1234567.25);
        // The second row holds the empty cases: an empty name, an empty date (stored as a null
        // value by addRow) and a tiny negative amount that must keep its four decimals.
        addRow(2, QString(), -0.0001, QDate(), 0.125);
        // Leaves the cursor on the first record so the tests can check that recNo is still 1 after
        // an export.
        table.moveTo(1);
    }
    ~ExportDataSetTest() override { QLocale::setDefault(QLocale::c()); }

    void addRow(int id, const QString& name, double money, const QDate& date, double weight)
    {
        table.append();
        table.setValue(QStringLiteral("ID"), id);
        table.setValue(QStringLiteral("NAZOV"), name);
        table.setValue(QStringLiteral("SUMA"), money);
        // An invalid date is stored as a null variant, so the field is empty rather than holding
        // an invalid date.
        table.setValue(QStringLiteral("DATUM"), date.isValid() ? QVariant(date) : QVariant());
        table.setValue(QStringLiteral("VAHA"), weight);
        table.post();
    }

    Table table;
    ScriptedFileChooser chooser;
    // The guard installs the scripted chooser for the fixture's lifetime; it is declared after the
    // chooser, so it is destroyed first.
    FileChooserGuard chooserGuard{chooser};
};

} // namespace

TEST_F(ExportDataSetTest, WritesTheChosenFileByteForByte)
{
    // The answer has no suffix; the file read back is target plus ".csv", so the default suffix
    // csv is appended.
    const QString target = path(QStringLiteral("excel/vystup"));
    QDir().mkpath(path(QStringLiteral("excel")));
    chooser.answerNext(target);
    auto app = makeApp();
    ASSERT_TRUE(app->exportDataSet(table));

    ASSERT_EQ(chooser.requests().size(), 1);
    EXPECT_EQ(chooser.requests().first().directory, path(QStringLiteral("excel")));
    EXPECT_EQ(chooser.requests().first().filter,
              QStringLiteral("Textové tabuľky pre Excel (*.csv) |*.csv|Zošity programu Excel (*.xlsx) |*.xlsx"));
    EXPECT_EQ(chooser.requests().first().defaultSuffix, QStringLiteral("csv"));

    // The header names are not quoted, but every data field is, numbers and dates included; inner
    // quotes are doubled, every field including the last ends with a separator, and rows end in
    // CRLF. Numbers follow the locale, e.g. 1234.5 becomes 1234,5 and -0.0001 becomes -0,0001, and
    // the date takes the locale's short format.
    const QByteArray expected = "ID;NAZOV;SUMA;DATUM;VAHA;POPIS;\r\n"
                                "\"1\";\"Pivo \"\"Zlat\xc3\xbd\"\" ba\xc5\xbe"
                                "ant; 0,5 l\";\"1234,5\";\"7. 3. 2024\";"
                                "\"1234567,25\";\"\xc4\x8d. 1\";\r\n"
                                "\"2\";\"\";\"-0,0001\";\"\";\"0,125\";\"\xc4\x8d. 2\";\r\n";
    EXPECT_EQ(readFile(target + QStringLiteral(".csv")), expected);
    // The export walks all records but must put the cursor back and re-enable the controls.
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_FALSE(table.controlsDisabled());
}

TEST_F(ExportDataSetTest, PointLocalesSeparateWithCommas)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // With a point locale the same writer puts commas between fields and uses that locale's short
    // date, here 3/7/24.
    DataSetCsvWriter(QLocale(QLocale::English, QLocale::UnitedStates)).write(table, buffer);
    const QList<QByteArray> lines = buffer.data().split('\n');
    EXPECT_EQ(lines.value(0), QByteArray("ID,NAZOV,SUMA,DATUM,VAHA,POPIS,\r"));
    EXPECT_TRUE(lines.value(1).contains("\"1234.5\",\"3/7/24\",\"1234567.25\",")) << lines.value(1).constData();
}

TEST_F(ExportDataSetTest, CancelWritesNothingAndAFailedWriteIsReported)
{
    auto app = makeApp();
    // No answer is queued, so the chooser cancels; a cancel returns false and shows no message.
    prompter.clear();
    EXPECT_FALSE(app->exportDataSet(table));
    EXPECT_TRUE(prompter.texts().isEmpty());

    // The folder "chyba" cannot be made because a plain file takes its name; the failed write must
    // show exactly one error message and keep the record position.
    chooser.answerNext(path(QStringLiteral("chyba/nie/je/vystup.csv")));
    QFile blocker(path(QStringLiteral("chyba")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where a folder would have to be
    blocker.close();
    EXPECT_FALSE(app->exportDataSet(table));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().icon, Prompter::Icon::Error);
    EXPECT_EQ(table.recNo(), 1);
}

// The workbook holds the same values as the text table, as numbers, dates and texts.
TEST_F(ExportDataSetTest, AWorkbookHoldsTheCsvValuesAsTypedCells)
{
    QDir().mkpath(path(QStringLiteral("excel")));
    const QString csv = path(QStringLiteral("excel/vystup.csv"));
    const QString xlsx = path(QStringLiteral("excel/Vystup.XLSX"));
    chooser.answerNext(csv);
    chooser.answerNext(xlsx);
    auto app = makeApp();
    ASSERT_TRUE(app->exportDataSet(table));
    // The second export takes the second queued answer, the workbook, and passes an extra setting
    // of 200 for NAZOV.
    ASSERT_TRUE(app->exportDataSet(table, {{QStringLiteral("NAZOV"), 200}}));
    EXPECT_EQ(chooser.requests().last().filter,
              QStringLiteral("Textové tabuľky pre Excel (*.csv) |*.csv|Zošity programu Excel (*.xlsx) |*.xlsx"));
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_FALSE(table.controlsDisabled());

    // The script compares the workbook with the text table, given its field separator, decimal
    // separator and date order. It prints one line per column with the cell kind, number format
    // and width, then facts about the header and the frozen pane.
    const auto r = testsupport::runPython(QStringLiteral("app/xlsx_check.py"),
                                          {xlsx, csv, QStringLiteral(";"), QStringLiteral(","), QStringLiteral("dmy")});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{"ID number General 10.7", "NAZOV text/empty General 28.6", "SUMA number #,##0.00 14.7",
                           "DATUM date/empty dd.mm.yyyy 11.7", "VAHA number General 14.7", "POPIS text General 21.7",
                           "header bold", "frozen A2"}));
}

TEST_F(ExportDataSetTest, AFailedWorkbookLeavesNothingBehind)
{
    // A folder already takes the workbook's name, so the write must fail; it must then be the only
    // entry left, hidden ones included, so no partial or temporary file remains.
    QDir().mkpath(path(QStringLiteral("excel/zosit.xlsx"))); // a folder where the file would go
    chooser.answerNext(path(QStringLiteral("excel/zosit.xlsx")));
    auto app = makeApp();
    prompter.clear();
    EXPECT_FALSE(app->exportDataSet(table));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().icon, Prompter::Icon::Error);
    EXPECT_EQ(QDir(path(QStringLiteral("excel"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("zosit.xlsx")});
    EXPECT_EQ(table.recNo(), 1);
}

TEST_F(ExportDataSetTest, VaxolctlQueryWritesAWorkbook)
{
    // Runs the built command-line tool twice on the same statement. The first run prints the text
    // table to standard output; the second writes a workbook and prints nothing. The check then
    // compares the two with a point decimal separator and year-month-day dates.
    const QString vaxolctl = testsupport::builtProgram(QStringLiteral("vaxolctl"));
    const QString statement = QStringLiteral("select * from t.db order by ID");
    const QString xlsx = path(QStringLiteral("dotaz.xlsx"));
    const auto text =
        testsupport::runProcess(vaxolctl, {QStringLiteral("query"), QStringLiteral("--dir"), m_dir.path(), statement});
    ASSERT_EQ(text.exitCode, 0) << text.err.constData();
    const QString csv = m_dir.write(QStringLiteral("dotaz.csv"), text.out);
    const auto book = testsupport::runProcess(vaxolctl, {QStringLiteral("query"), QStringLiteral("--dir"), m_dir.path(),
                                                         QStringLiteral("--xlsx"), xlsx, statement});
    ASSERT_EQ(book.exitCode, 0) << book.err.constData();
    EXPECT_TRUE(book.out.isEmpty());

    const auto r = testsupport::runPython(QStringLiteral("app/xlsx_check.py"),
                                          {xlsx, csv, QStringLiteral(";"), QStringLiteral("."), QStringLiteral("ymd")});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    EXPECT_TRUE(r.out.contains("SUMA number #,##0.00")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("DATUM date/empty dd.mm.yyyy")) << r.out.constData();
}
