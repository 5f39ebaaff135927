// vaxolctl daily: the result sets of the daily turnover browser as CSV, read without touching the
// configuration or the folders.
#include "DailyFixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class DailyCommand : public DailyFixture
{
protected:
    // Runs the built vaxolctl with "daily", the fixture's ini file and the given arguments, and
    // returns its exit code and output.
    ProcessResult daily(const QStringList& args) const
    {
        // Points the per-user configuration folder into the fixture, so any settings the program
        // looks up there come from the test folder.
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("registry")).toUtf8());
        return runProcess(builtProgram(QStringLiteral("vaxolctl")),
                          QStringList{QStringLiteral("daily"), QStringLiteral("--ini"), iniFile()} + args);
    }
};

TEST_F(DailyCommand, EveryTableAsCsv)
{
    // A null table means no --table option; the default output is the same as the days table.
    const struct
    {
        const char* table;
        const char* csv;
    } cases[] = {
        {nullptr, "DATUM;CENASP\n2024-03-01;150\n2024-03-05;30.5\n"},
        {"days", "DATUM;CENASP\n2024-03-01;150\n2024-03-05;30.5\n"},
        {"customers", "INTFIRMA;OBRATSP;FIRMA\n1;130.5;Alfa\n2;50;Beta\n"},
        {"goods", "INTTOVAR;FULLNAME;OBRATSP;MNSP;JEDN;HMOTN;HMOTNOST\n10;Voda;100;2;l;1.5;3\n20;Džús;80.5;4;ks;;0\n"},
        {"customer-groups", "SKUPINA;OBRATSP;NSKUPINA\n1;130.5;Veľkoobchod\n2;130.5;Sever\n"},
        {"goods-groups", "OBRATSP;SKUPINA;NSKUPINA\n100;5;Nápoje\n"},
    };
    // Snapshots of the ini file and the database tree, compared after all runs to show that the
    // command changes neither.
    const QByteArray config = readFile(iniFile());
    const QString tree = treeOf(path(QStringLiteral("db")));
    for (const auto& c : cases) {
        const ProcessResult r =
            daily(c.table ? QStringList{QStringLiteral("--table"), QString::fromLatin1(c.table)} : QStringList{});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(QString::fromUtf8(r.out), QString::fromUtf8(c.csv)) << (c.table ? c.table : "(default)");
    }
    EXPECT_EQ(readFile(iniFile()), config);
    EXPECT_EQ(treeOf(path(QStringLiteral("db"))), tree);
}

// Each refused call uses a year, a store or a table name that the fixture does not have.
TEST_F(DailyCommand, MissingYearOrStoreAndUnknownTableAreErrors)
{
    const QByteArray config = readFile(iniFile());
    const QString tree = treeOf(path(QStringLiteral("db")));
    const QStringList refused[] = {{QStringLiteral("--year"), QStringLiteral("2019")},
                                   {QStringLiteral("--store"), QStringLiteral("7")},
                                   {QStringLiteral("--table"), QStringLiteral("weeks")}};
    for (const QStringList& args : refused) {
        const ProcessResult r = daily(args);
        EXPECT_NE(r.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString();
        // A refused call writes nothing to standard output, so no partial CSV appears; the reason
        // goes to standard error.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // The year error's text carries the word "neexistuje", checked with a separate run.
    EXPECT_TRUE(QString::fromUtf8(daily({QStringLiteral("--year"), QStringLiteral("2019")}).err)
                    .contains(QStringLiteral("neexistuje")));
    EXPECT_EQ(readFile(iniFile()), config);
    EXPECT_EQ(treeOf(path(QStringLiteral("db"))), tree);
}

} // namespace
