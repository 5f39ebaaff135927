// The warehouse client: connection, loading and reloading of tables, forward reading, locate,
// and writing transfer tables by field position.
#include "TransferFixture.h"

#include "engine/EngineError.h"
#include "engine/dbase/DbfFile.h"
#include "transfer/TransferTableWriter.h"
#include "transfer/WarehouseConnection.h"
#include "transfer/WarehouseQuery.h"

#include <QDate>
#include <QFile>
#include <TestSupport.h>
#include <gtest/gtest.h>

using namespace transfertest;

namespace {

// S_DIVIS holds four stores; the trailing {2} marks record 2, "  90", as deleted, and "  12" has a
// lower-case type "s".
class ClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeTable(m_dir.path(), QStringLiteral("S_DIVIS.DBF"),
                   {text("SHORTNAME", 4), text("FULLNAME", 30), text("TYPE", 1)},
                   {{QStringLiteral("   1"), QStringLiteral("Hlavný sklad"), QStringLiteral("S")},
                    {QStringLiteral("SUVE"), QStringLiteral("Suveníry"), QStringLiteral("S")},
                    {QStringLiteral("  90"), QStringLiteral("Zrušený"), QStringLiteral("S")},
                    {QStringLiteral("  12"), QStringLiteral("Žilina"), QStringLiteral("s")}},
                   {2});
    }

    testsupport::TempDir m_dir;
};

TEST_F(ClientTest, ReadsForwardByPositionAndName)
{
    // Reading and locating need no explicit connect: each query below is opened straight on a new
    // connection.
    WarehouseConnection connection(m_dir.path());
    // The file is S_DIVIS.DBF; the statement names it in lower case.
    WarehouseQuery query(connection, QStringLiteral("SELECT s_divis.Shortname, Fullname, Type FROM s_divis"));
    query.open();
    ASSERT_EQ(query.fieldCount(), 3);
    EXPECT_EQ(query.fieldName(0).toUpper(), QStringLiteral("SHORTNAME"));
    // Field names are looked up without case: "type" gives index 2.
    EXPECT_EQ(query.fieldIndex(QStringLiteral("type")), 2);
    QStringList seen;
    for (; !query.eof(); query.next())
        seen << query.value(0).toString() + QLatin1Char('|') + query.value(QStringLiteral("FULLNAME")).toString();
    // The deleted record is left out; leading blanks of codes stay.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("   1|Hlavný sklad"), QStringLiteral("SUVE|Suveníry"),
                                 QStringLiteral("  12|Žilina")}));
    // Past the last record the row is empty, and asking for an unknown field name throws
    // EngineError.
    EXPECT_TRUE(query.row().isEmpty());
    EXPECT_THROW(query.value(QStringLiteral("Nothing")), EngineError);
}

TEST_F(ClientTest, LocateIgnoresCaseAndStaysWhenNotFound)
{
    WarehouseConnection connection(m_dir.path());
    WarehouseQuery query(connection, QStringLiteral("SELECT Shortname, Fullname FROM s_divis"));
    query.open();
    // Values are compared without case, so "suve" finds SUVE.
    EXPECT_TRUE(query.locate(QStringLiteral("shortname"), QStringLiteral("suve")));
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("Suveníry"));
    EXPECT_TRUE(query.locate(QStringLiteral("Shortname"), QStringLiteral("  12")));
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("Žilina"));
    // "1" is not "   1": the dialog looks stores up by the padded code.
    EXPECT_FALSE(query.locate(QStringLiteral("Shortname"), QStringLiteral("1")));
    // A failed locate leaves the cursor where it was, still on Žilina.
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("Žilina"));
    EXPECT_TRUE(query.locate(QStringLiteral("Shortname"), QStringLiteral("   1")));
    // Locate moves the forward cursor, so next() continues after "   1" to SUVE.
    query.next();
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("SUVE"));
}

TEST_F(ClientTest, ReloadsATableOnlyWhenItsFileChanged)
{
    WarehouseConnection connection(m_dir.path());
    // Only types equal to 'S' count: "   1" and SUVE; "  90" is deleted and "  12" has 's', so the
    // count is 2.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM s_divis WHERE Type = 'S'");
    auto count = [&] {
        WarehouseQuery query(connection, sql);
        query.open();
        return query.value(0).toInt();
    };
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(), 2);
    // The second query reuses the loaded table, so the file is loaded once.
    EXPECT_EQ(connection.loadCount(), 1);
    {
        // The scope closes the file before counting so the appended row is on disk, and the
        // changed file forces a second load.
        DbfFile file(m_dir.file(QStringLiteral("S_DIVIS.DBF")), DbfFile::Mode::ReadWrite);
        file.append({QStringLiteral("  20"), QStringLiteral("Nový"), QStringLiteral("S")});
    }
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(connection.loadCount(), 2);
    connection.disconnect();
    EXPECT_EQ(count(), 3);
    // After disconnect the count starts again, so the reload gives 1.
    EXPECT_EQ(connection.loadCount(), 1);
}

TEST_F(ClientTest, FailuresRaiseWithTheEngineMessage)
{
    // Connecting to a folder that does not exist throws.
    WarehouseConnection missingDir(m_dir.file(QStringLiteral("nowhere")));
    EXPECT_THROW(missingDir.connect(), EngineError);

    WarehouseConnection connection(m_dir.path());
    WarehouseQuery noTable(connection, QStringLiteral("SELECT a FROM s_io"));
    try {
        noTable.open();
        FAIL() << "a missing table must raise";
    } catch (const EngineError& e) {
        // The engine's message names the missing table.
        EXPECT_TRUE(e.message().contains(QStringLiteral("s_io"))) << e.message().toStdString();
    }
    WarehouseQuery badColumn(connection, QStringLiteral("SELECT Nothing FROM s_divis"));
    EXPECT_THROW(badColumn.open(), EngineError);

    testsupport::TempDir dir;
    // A file without a valid dBASE header throws when a query opens it.
    dir.write(QStringLiteral("s_card.dbf"), QByteArray("not a dBASE file at all"));
    WarehouseConnection damaged(dir.path());
    WarehouseQuery query(damaged, QStringLiteral("SELECT Ref FROM s_card"));
    EXPECT_THROW(query.open(), EngineError);
}

TEST_F(ClientTest, WriterConvertsByFieldPosition)
{
    testsupport::TempDir out;
    // CODE is text of 4, AMOUNT numeric 10 with 2 decimals, DAY a date and NOTE text of 6.
    writeTable(out.path(), QStringLiteral("YTEST.DBF"),
               {text("CODE", 4), number("AMOUNT", 10, 2), date("DAY"), text("NOTE", 6)}, {});
    {
        // The lower-case name still opens YTEST.DBF.
        TransferTableWriter writer(out.path(), QStringLiteral("ytest.dbf"));
        EXPECT_EQ(writer.fieldCount(), 4);
        writer.appendRow({QStringLiteral("old")});
        // empty() removes the "old" row, so only the next two rows remain.
        writer.empty();
        // Values become the fields' types; a longer text is cut; extra values are ignored.
        writer.appendRow({12LL, QStringLiteral("3.456"), QStringLiteral("2024-02-29"), QStringLiteral("dlhý text"),
                          QStringLiteral("extra")});
        // A row shorter than the field count leaves the last field empty, read back as null.
        writer.appendRow({QStringLiteral("AB"), 1.5, QDate(2023, 12, 31)});
        writer.close();
    }
    const QList<QVariantList> rows = readRows(out.file(QStringLiteral("YTEST.DBF")));
    ASSERT_EQ(rows.size(), 2);
    // 12 becomes "12", "3.456" is rounded to 3.46, the ISO text becomes a date and "dlhý text" is
    // cut to 6 characters.
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("12"), 3.46, QDate(2024, 2, 29), QStringLiteral("dlhý t")}));
    EXPECT_EQ(rows[1][0].toString(), QStringLiteral("AB"));
    EXPECT_DOUBLE_EQ(rows[1][1].toDouble(), 1.5);
    EXPECT_TRUE(rows[1][3].isNull());

    TransferTableWriter writer(out.path(), QStringLiteral("YTEST.DBF"));
    writer.appendRow({QStringLiteral("X"), QStringLiteral("nečíslo")});
    // Text that is not a number in AMOUNT is reported at close, not at appendRow.
    EXPECT_THROW(writer.close(), EngineError);
    // Opening a writer on a table that does not exist throws at once.
    EXPECT_THROW(TransferTableWriter(out.path(), QStringLiteral("YNONE.DBF")), EngineError);
}

} // namespace
