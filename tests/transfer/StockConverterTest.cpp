// The stock converter "prevod": its tables and its command line.
#include "TransferFixture.h"

#include "engine/dbase/DbfFile.h"
#include "transfer/TransferTables.h"

#include <QDate>
#include <QDir>
#include <TestSupport.h>
#include <gtest/gtest.h>

using namespace transfertest;

namespace {

// Runs the built prevod program on dBase tables written into a temporary folder and checks what it
// writes into the transfer folder given after the two paths with -T. The first test checks the
// card and movement tables it writes: their rows and their field layout. The second checks its
// exit codes and messages for bad arguments and for missing tables or fields. s and prevod are
// small helpers, and writeStock builds the input of the successful run.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

testsupport::ProcessResult prevod(const QStringList& args)
{
    return testsupport::runProcess(testsupport::builtProgram(s("prevod")), args);
}

// The index in writeTable's last argument marks one row per table that never comes out, so three
// cards give two and four lines give three; cards also lose OTHER and lines lose STORESN.
void writeStock(const QString& dir)
{
    writeTable(dir, s("S_CARD.DBF"),
               {text("REF", 14), text("FULLNAME", 30), text("SHORTNAME", 14), text("STORESN", 4), text("UNIT", 6),
                number("VATPERC", 6, 2), text("GROUPSN", 4), text("OTHER", 3)},
               {{s("11"), s("Mlieko"), s("M1"), s("   1"), s("ks"), 20.0, s("MLIE"), s("x")},
                {s("12"), s("Chlieb"), s("C1"), s("   1"), s("ks"), 10.0, s("PECI"), s("y")},
                {s("13"), s("Zmazaná"), s("Z1"), s("   1"), s("ks"), 10.0, s("PECI"), s("z")}},
               {2});
    // The excluded fourth line is the one with empty INAMNT and INPRICE, so its null values never
    // reach the output.
    writeTable(dir, s("s_io.dbf"),
               {text("DIRECTION", 1), text("REF", 14), text("HEADREF", 14), text("CARDSN", 14), date("OPERDATE"),
                number("OUTAMNT", 12, 3), number("OUTPRICE", 12, 4), number("INAMNT", 12, 3), number("INPRICE", 12, 4),
                text("STORESN", 4)},
               {{s("I"), s("R1"), s("H1"), s("M1"), QDate(2024, 3, 1), 99.0, 99.0, 10.0, 5.0, s("   1")},
                {s("O"), s("L1"), s("H2"), s("M1"), QDate(2024, 5, 2), 4.0, 6.0, 77.0, 77.0, s("   1")},
                {s("X"), s("K1"), s("H3"), s("C1"), QDate(2023, 12, 31), 1.0, 2.0, 3.0, 4.0, s("   1")},
                {s("O"), s("L2"), s("H2"), s("M1"), QDate(2024, 5, 2), 1.0, 1.0, QVariant(), QVariant(), s("   1")}},
               {3});
}

TEST(StockConverter, WritesCardsAndEveryMovementLine)
{
    testsupport::TempDir stock, root;
    writeStock(stock.path());
    // TRANSFER is not created here, so the run must make it itself; the path goes in with its
    // trailing slash.
    const QString transfer = root.file(s("TRANSFER")) + QLatin1Char('/');
    const auto run = prevod({stock.path() + QLatin1Char('/'), transfer, s("-T")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QList<QVariantList> cards = readRows(QDir(transfer).filePath(s("YTOVARY.DBF")));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0], (QVariantList{s("11"), s("Mlieko"), s("M1"), s("   1"), s("ks"), 20.0, s("MLIE")}));

    const QList<QVariantList> lines = readRows(QDir(transfer).filePath(s("YPOHYBY.DBF")));
    // DIRECTION, REF, HEADREF, CARDSN, OPERDATE, OUTAMNT, OUTPRICE, INAMNT, INPRICE
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], (QVariantList{s("I"), s("R1"), s("H1"), s("M1"), QDate(2024, 3, 1), 0.0, 0.0, 10.0, 5.0}));
    EXPECT_EQ(lines[1], (QVariantList{s("O"), s("L1"), s("H2"), s("M1"), QDate(2024, 5, 2), 4.0, 6.0, 0.0, 0.0}));
    EXPECT_EQ(lines[2], (QVariantList{s("X"), s("K1"), s("H3"), s("C1"), QDate(2023, 12, 31), 1.0, 2.0, 3.0, 4.0}));

    // The layout read back from the written file must equal the one TransferTables declares, which
    // the command tests also use to write converter output.
    FieldDefs written;
    const DbfFile file(QDir(transfer).filePath(s("YPOHYBY.DBF")));
    for (const DbfField& f : file.fields())
        written << f.toFieldDef();
    EXPECT_EQ(written, TransferTables::converterFields(s("YPOHYBY.DBF")));
}

TEST(StockConverter, BadInvocationsAndMissingTables)
{
    testsupport::TempDir stock, transfer;
    // Two arguments are a usage error with exit code 2, whether the transfer folder or -T is the
    // one left out.
    EXPECT_EQ(prevod({stock.path(), transfer.path()}).exitCode, 2);
    EXPECT_EQ(prevod({stock.path(), s("-T")}).exitCode, 2);

    // With valid arguments but no card table, the exit code is 1 and stderr names s_card in any
    // letter case.
    const auto noCards = prevod({stock.path(), transfer.path(), s("-T")});
    EXPECT_EQ(noCards.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(noCards.err).contains(s("s_card"), Qt::CaseInsensitive)) << noCards.err.toStdString();

    // Tables that exist but hold only REF fail with exit code 1 and a message naming FULLNAME, and
    // the transfer folder stays empty, so no partial output is left behind.
    writeTable(stock.path(), s("s_card.dbf"), {text("REF", 14)}, {});
    writeTable(stock.path(), s("s_io.dbf"), {text("REF", 14)}, {});
    const auto noFields = prevod({stock.path(), transfer.path(), s("-T")});
    EXPECT_EQ(noFields.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(noFields.err).contains(s("FULLNAME"))) << noFields.err.toStdString();
    EXPECT_TRUE(QDir(transfer.path()).isEmpty());
}

} // namespace
