/*
 * Tests TableAppender, which adds rows to one .db table inside a transaction. Values are checked
 * as they are set, post adds the current record, and commit returns how many rows were posted. An
 * appender destroyed without commit leaves the table as it was. Results are read back afterwards
 * through the fixture's select.
 */
#include "EngineFixture.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableAppender.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Runs action and returns the EngineError message it throws, or an empty string if it throws none,
// so a test can check both that a call failed and what it said.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EngineError& e) {
        return e.message();
    }
    return {};
}

TEST(TableAppender, ChecksValuesAsTheDataSetDoes)
{
    EngineFixture fx;
    TableFile::create(fx.path(QStringLiteral("Kody.db")), EngineFixture::cisel());
    {
        TableAppender out(fx.dir(), QStringLiteral("kody.db"));
        const int druh = out.fieldIndex(QStringLiteral("druh")), kod = out.fieldIndex(QStringLiteral("KOD")),
                  nazov = out.fieldIndex(QStringLiteral("NAZOV"));
        out.setInteger(druh, 0);
        out.setNumber(kod, 7.9); // an integer field keeps the whole part
        // The name is longer than the field and comes back cut to 30 letters, without an error.
        out.setText(nazov, QStringLiteral("Čučoriedkový džem s veľmi dlhým názvom"));
        out.post();
        out.setInteger(druh, 0);
        out.setValue(kod, QStringLiteral("8"));
        out.setText(nazov, QString()); // empty text is an empty field
        // Posted with empty text, this row reads back with NAZOV null, as the 1 in the final
        // select shows.
        out.post();

        // Values that do not fit name the table and field and write nothing.
        const QString tooBig = messageOf([&] { out.setInteger(kod, 40000); });
        EXPECT_TRUE(tooBig.contains(QLatin1String("KOD")) && tooBig.contains(QLatin1String("kody.db")))
            << tooBig.toStdString();
        EXPECT_FALSE(messageOf([&] { out.setValue(kod, QStringLiteral("x")); }).isEmpty());
        EXPECT_FALSE(messageOf([&] { out.fieldIndex(QStringLiteral("CENA")); }).isEmpty());
        // Only the two posted rows count; the refused values wrote nothing.
        EXPECT_EQ(out.commit(), 2);
    }
    EXPECT_EQ(fx.select(QStringLiteral("select DRUH, KOD, NAZOV, NAZOV is null from Kody.db order by KOD")),
              (QStringList{"DRUH|KOD|NAZOV|NAZOV is null", "0|7|Čučoriedkový džem s veľmi dlhý|0", "0|8||1"}));

    TableAppender movements(fx.dir(), QStringLiteral("Pohyby.db"));
    const int intcis = movements.fieldIndex(QStringLiteral("INTCIS")),
              cena = movements.fieldIndex(QStringLiteral("CENA")),
              datum = movements.fieldIndex(QStringLiteral("DATUM"));
    movements.setInteger(intcis, 100);
    movements.setNumber(cena, -2.34565); // money: four decimals, half away from zero
    movements.setDate(datum, QDate(2024, 2, 29));
    movements.post();
    // An invalid QDate and a NaN are refused like the too-large integer.
    EXPECT_FALSE(messageOf([&] { movements.setDate(datum, QDate()); }).isEmpty());
    EXPECT_FALSE(messageOf([&] { movements.setNumber(cena, std::nan("")); }).isEmpty());
    movements.commit();
    EXPECT_EQ(fx.select(QStringLiteral("select CENA, DATUM from Pohyby.db where INTCIS = 100")),
              (QStringList{"CENA|DATUM", "-2.3457|2024-02-29"}));
}

TEST(TableAppender, OneTransactionHeldExclusively)
{
    EngineFixture fx;
    const QStringList before = fx.select(QStringLiteral("select * from Pohyby.db order by INTCIS"));
    {
        TableAppender out(fx.dir(), QStringLiteral("Pohyby.db"));
        // The table is held: a data set cannot open it meanwhile.
        Table other(fx.dir(), QStringLiteral("Pohyby.db"));
        EXPECT_THROW(other.open(), EngineError);
        out.setInteger(out.fieldIndex(QStringLiteral("INTCIS")), 500);
        out.post();
        // An existing key is refused with the data set's message, and the failed record's
        // values do not leak into the next one.
        out.setInteger(out.fieldIndex(QStringLiteral("INTCIS")), 1);
        out.setInteger(out.fieldIndex(QStringLiteral("INTTOVAR")), 77);
        const QString duplicate = messageOf([&] { out.post(); });
        EXPECT_TRUE(duplicate.startsWith(QStringLiteral("Porušenie kľúča"))) << duplicate.toStdString();
        out.setInteger(out.fieldIndex(QStringLiteral("INTCIS")), 501);
        out.post();
        EXPECT_EQ(out.commit(), 2);
    }
    // Rows 500 and 501 remain with INTTOVAR null: the 77 set for the refused duplicate was not
    // carried over to 501.
    EXPECT_EQ(fx.select(QStringLiteral("select INTCIS, INTTOVAR is null from Pohyby.db where INTCIS > 4")),
              (QStringList{"INTCIS|INTTOVAR is null", "500|1", "501|1"}));
    {
        TableAppender out(fx.dir(), QStringLiteral("Pohyby.db"));
        out.setInteger(out.fieldIndex(QStringLiteral("INTCIS")), 600);
        out.post();
        // Destroyed without commit: nothing of it stays.
    }
    // Only the two committed rows remain; the 600 from the uncommitted appender was rolled back.
    EXPECT_EQ(fx.select(QStringLiteral("select * from Pohyby.db order by INTCIS")).size(), before.size() + 2);

    // The constructor already refuses a DBF table and a table that does not exist.
    EXPECT_FALSE(messageOf([&] { TableAppender(fx.dir(), QStringLiteral("YTOVARY.DBF")); }).isEmpty());
    EXPECT_FALSE(messageOf([&] { TableAppender(fx.dir(), QStringLiteral("Chyba.db")); }).isEmpty());
}

TEST(TableAppender, FillingAnEmptyTableBuildsItsIndexesAtTheEnd)
{
    EngineFixture fx;
    const QString path = fx.path(QStringLiteral("Nove.db"));
    TableFile::create(path, EngineFixture::pohyby());
    const QList<IndexDef> indexes = TableFile::indexes(path);
    {
        TableAppender out(fx.dir(), QStringLiteral("Nove.db"));
        // Fifty rows with INTTOVAR = i % 7. The values i = 3, 10, ..., 45 give 3, so the count
        // below is 7.
        for (int i = 1; i <= 50; ++i) {
            out.setInteger(0, i);
            out.setInteger(1, i % 7);
            out.setDate(3, QDate(2024, 1, 1).addDays(i));
            out.post();
        }
        out.commit();
    }
    // The indexes dropped to fill the empty table are rebuilt by commit, leaving as many as the
    // table was created with.
    EXPECT_EQ(TableFile::indexes(path).size(), indexes.size());
    EXPECT_EQ(fx.select(QStringLiteral("select count(*) from Nove.db where INTTOVAR = 3")),
              (QStringList{"count(*)", "7"}));

    // Abandoned before commit: the indexes dropped for the fill come back with the rollback.
    {
        // Emptying the table again makes the next appender fill an empty table once more.
        TableFile::emptyTable(path);
        TableAppender out(fx.dir(), QStringLiteral("Nove.db"));
        out.setInteger(0, 1);
        out.post();
    }
    EXPECT_EQ(TableFile::indexes(path).size(), indexes.size());
}

} // namespace
