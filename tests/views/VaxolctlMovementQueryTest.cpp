// vaxolctl movement-query over the small store of MovementFixture: the table of totals, the totals
// and the movement list as CSV, the printouts as PDF, refused options, and a year or store that
// does not exist (an error; the configuration and the folders stay as they were).
#include "MovementFixture.h"

#include "TestSupport.h"
#include "data/TDM.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Runs the built vaxolctl tool as a child process with the movement-query command and the
// fixture's ini file, and checks its standard output line by line. SetUp points XDG_CONFIG_HOME at
// a registry folder inside the test directory; the child inherits the variable, so anything it
// resolves through that location stays in the test folder. Each test passes only the options that
// follow --ini, and run() adds the command and the ini path in front of them. Refused option sets
// must fail with a message on stderr and nothing on stdout, and must leave the ini file and the
// database folder tree as they were.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class VaxolctlMovementQuery : public MovementFixture
{
protected:
    void SetUp() override
    {
        MovementFixture::SetUp();
        qputenv("XDG_CONFIG_HOME", path(s("registry")).toUtf8());
        m_dm.reset();
    }

    ProcessResult run(const QStringList& args) const
    {
        // builtProgram gives the tool's path in the build tree. Every call starts with
        // movement-query and --ini, so only the options under test vary.
        return runProcess(builtProgram(s("src/tools/vaxolctl/vaxolctl")),
                          QStringList{s("movement-query"), s("--ini"), iniFile()} + args);
    }
    static QStringList lines(const ProcessResult& r)
    {
        // SkipEmptyParts drops the empty piece after the final newline, so a two-line CSV yields
        // exactly two entries.
        return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(VaxolctlMovementQuery, PrintsTheTableTheTotalsAndTheMovements)
{
    // --table customers limited to goods group 5 gives one summed row per customer, with the
    // table's field names as the header and semicolons between values.
    ProcessResult r = run({s("--table"), s("customers"), s("--goods-group"), s("5")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(lines(r), (QStringList{s("OBRATSP;NAME;VAHA;MNOZSTVO;PROFIT"), s("72;Alfa;9;9;12")}));

    // Customer group 1, a date range and --totals print one header line and one row of sums.
    r = run({s("--customer-group"), s("1"), s("--from"), s("2024-02-10"), s("--to"), s("2024-03-31"), s("--totals")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(lines(r), (QStringList{s("OBRAT;MNOZSTVO;HMOTNOST;ZISK"), s("70;4;4;7")}));

    // --table none is accepted here because --movements gives it a list to print: the header and
    // two movements of customer 1.
    r = run({s("--customer"), s("1"), s("--movements"), s("--table"), s("none")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QStringList rows = lines(r);
    ASSERT_EQ(rows.size(), 3);
    // Only prefixes are compared, so columns after ZISK may follow without breaking these checks.
    EXPECT_TRUE(
        rows[0].startsWith(s("INTCIS;INTTOVAR;INTFIRMA;DATUM;MNOZSTVO;CENA;PROFIT;Unitprice;VAHA;TOVAR;FIRMA;ZISK")))
        << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith(s("1;10;1;2024-01-15;2;100;20;50;2;Voda;Alfa;20;"))) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith(s("5;30;1;2024-12-31;4;32;4;8;4;Chlieb;Alfa;4;"))) << rows[2].toStdString();
}

TEST_F(VaxolctlMovementQuery, WritesBothReportsAsPdf)
{
    const QString movements = path(s("movements.pdf"));
    ProcessResult r = run({s("--movements"), s("--to"), s("2024-03-31"), s("--pdf"), movements});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // pdftotext with "-" writes the extracted text to stdout.
    ProcessResult text = runProcess(s("pdftotext"), {s("-layout"), movements, s("-")});
    QString pdf = QString::fromUtf8(text.out);
    EXPECT_TRUE(pdf.contains(s("Podrobný prehľad obratov"))) << text.out.constData();
    EXPECT_TRUE(pdf.contains(s("15.01.24"))) << text.out.constData();
    // The movement of 2024-12-31 lies after --to 2024-03-31, so its date must not appear.
    EXPECT_FALSE(pdf.contains(s("31.12.24"))) << text.out.constData();

    const QString table = path(s("table.pdf"));
    r = run({s("--table"), s("goods-groups"), s("--customer"), s("2"), s("--to"), s("2024-03-31"), s("--pdf"), table});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    text = runProcess(s("pdftotext"), {s("-layout"), table, s("-")});
    pdf = QString::fromUtf8(text.out);
    EXPECT_TRUE(pdf.contains(s("Prehľad tovarových skupín za obdobie do"))) << text.out.constData();
    EXPECT_TRUE(pdf.contains(s("za zákazníka Beta"))) << text.out.constData();
    EXPECT_TRUE(pdf.contains(s("Tovarové skupiny"))) << text.out.constData();
    EXPECT_TRUE(pdf.contains(s("SPOLU:"))) << text.out.constData();
}

TEST_F(VaxolctlMovementQuery, RefusesWhatTheWindowWouldNotDo)
{
    // Snapshots are taken before any run, so the last two checks catch any write a refused run
    // makes to the configuration or the database folder.
    const QByteArray config = readFile(iniFile());
    const QString tree = treeOf(databaseDir());
    // Each set is refused for a different reason: two filters of one kind, an impossible date, a
    // date not in ISO form, an unknown customer, a code of the wrong kind, --table none with
    // nothing to list, two outputs at once, a year or store without data, and a year that leaves
    // the folder.
    const QStringList refused[] = {
        {s("--customer"), s("1"), s("--customer-group"), s("1")},
        {s("--goods"), s("10"), s("--goods-group"), s("1")},
        {s("--from"), s("2024-02-30")},
        {s("--to"), s("31.3.2024")},
        {s("--customer"), s("99")},
        {s("--goods-group"), s("2")}, // a customer group's code, no goods group
        {s("--table"), s("none")},
        {s("--totals"), s("--movements")},
        {s("--year"), s("2023")},
        {s("--store"), s("7")},
        {s("--year"), s("../2024")},
    };
    for (const QStringList& args : refused) {
        const ProcessResult r = run(args);
        EXPECT_NE(r.exitCode, 0) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(u' ').toStdString();
        // Stdout must stay empty, so a refused run prints no partial CSV.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
    }
    EXPECT_EQ(readFile(iniFile()), config);
    EXPECT_EQ(treeOf(databaseDir()), tree);
}

} // namespace
