/*
 * Exercises Table, Query, TableFile and BatchMove against the tables an EngineFixture sets up:
 * name resolution, typed writes, partial updates, ordering and searching, master-detail and
 * derived fields, state events, exclusive access, indexes, batches and dBASE files. Each test
 * builds its own EngineFixture and expects the original row counts, such as six in Cisel and four
 * in Pohyby, so no test relies on another's changes.
 */
#include "EngineFixture.h"

#include "engine/BatchMove.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/SqliteDb.h"
#include "engine/Table.h"
#include "engine/dbase/DbfFile.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A pointer to the static EngineFixture::column, called as column(dataSet, field) and compared
// with that field's values listed in the set's current order.
const auto column = &EngineFixture::column;

TEST(Table, ResolvesNamesWithoutRegardToCase)
{
    EngineFixture fx;
    // Resolution ignores letter case and returns the file's real spelling, so POHYBY.DB finds
    // Pohyby.db.
    EXPECT_EQ(TableFile::resolve(fx.dir(), QStringLiteral("POHYBY.DB")), fx.path(QStringLiteral("Pohyby.db")));
    EXPECT_EQ(TableFile::resolve(fx.dir(), QStringLiteral("sumar.db")), fx.path(QStringLiteral("SUMAR.DB")));
    // A bare name with no extension finds the dBASE file YTOVARY.DBF.
    EXPECT_EQ(TableFile::resolve(fx.dir(), QStringLiteral("ytovary")), fx.path(QStringLiteral("YTOVARY.DBF")));
    // A name with no file behind it comes back as given, joined to the directory.
    EXPECT_EQ(TableFile::resolve(fx.dir(), QStringLiteral("Novy.db")), fx.path(QStringLiteral("Novy.db")));
    Table t(fx.dir(), QStringLiteral("CISEL.db"));
    t.open();
    EXPECT_EQ(t.recordCount(), 6);
}

TEST(Table, WritesCheckTheFieldTypes)
{
    EngineFixture fx;
    Table t(fx.dir(), QStringLiteral("Pohyby.db"));
    t.open();
    t.append();
    t.setValue(QStringLiteral("INTCIS"), 10);
    // CENA keeps four decimals: 1.234567 is stored as 1.2346, which asMoney reads as 12346 units.
    t.setValue(QStringLiteral("CENA"), 1.234567);
    t.setValue(QStringLiteral("DATUM"), QStringLiteral("2024-05-06"));
    t.post();
    EXPECT_DOUBLE_EQ(t.field(QStringLiteral("CENA")).asFloat(), 1.2346);
    EXPECT_EQ(t.field(QStringLiteral("CENA")).asMoney(), Money::fromUnits(12346));
    EXPECT_EQ(t.field(QStringLiteral("DATUM")).asDate(), QDate(2024, 5, 6));

    Table c(fx.dir(), QStringLiteral("Cisel.db"));
    c.open();
    c.append();
    // Forty characters go into NAZOV but only thirty are kept, so overlong text is cut rather than
    // refused.
    c.setValue(QStringLiteral("NAZOV"), QStringLiteral("0123456789012345678901234567890123456789"));
    EXPECT_EQ(c.value(QStringLiteral("NAZOV")).toString().size(), 30);
    try {
        // A KOD of 40000 must throw; FAIL is reached only if it doesn't, and the message must name
        // the field.
        c.setValue(QStringLiteral("KOD"), 40000);
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("KOD"))) << e.message().toStdString();
    }
    // The cancel drops the half-built append so that c can append again further down.
    c.cancel();

    t.edit();
    try {
        t.setValue(QStringLiteral("DATUM"), QStringLiteral("no date"));
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("DATUM"))) << e.message().toStdString();
    }
    // Cancelling after the refused write leaves the posted date 2024-05-06 in place.
    t.cancel();
    EXPECT_EQ(t.field(QStringLiteral("DATUM")).asDate(), QDate(2024, 5, 6));

    // The primary key refuses a duplicate and nothing is written.
    c.append();
    // DRUH 0 with KOD 1 repeats a key under Cisel's (DRUH, KOD) primary key, so the post throws
    // and the count stays at 6.
    c.setValue(QStringLiteral("DRUH"), 0);
    c.setValue(QStringLiteral("KOD"), 1);
    EXPECT_THROW(c.post(), EngineError);
    c.cancel();
    EXPECT_EQ(c.recordCount(), 6);
}

// A post writes the fields whose values changed and no others, through a table and through a
// live query alike (triggers in the table's file log every field an UPDATE sets).
TEST(Table, APostWritesOnlyTheChangedFields)
{
    EngineFixture fx;
    const QString file = TableFile::resolve(fx.dir(), QStringLiteral("Cisel.db"));
    {
        // The setup connection closes at the end of this block, before the Table opens the same
        // file.
        SqliteDb db(file);
        // Triggers go on the table inside the file, whose name innerTableName looks up, quoted for
        // SQL.
        const QString table = SqliteDb::quoteName(TableFile::innerTableName(db, file));
        db.exec(QStringLiteral("CREATE TABLE written (field TEXT)"));
        // One trigger per field logs that field's name whenever an UPDATE lists it in its SET,
        // whether or not the value changed.
        for (const char* field : {"DRUH", "KOD", "NAZOV"})
            db.exec(QStringLiteral("CREATE TRIGGER set_%1 AFTER UPDATE OF %1 ON %2 BEGIN "
                                   "INSERT INTO written VALUES ('%1'); END")
                        .arg(QLatin1String(field), table));
    }
    // Reads the logged names sorted, then empties the log so each check sees only the post just
    // before it.
    const auto written = [&] {
        SqliteDb db(file);
        QStringList fields;
        SqlStatement st = db.prepare(QStringLiteral("SELECT field FROM written ORDER BY field"));
        while (st.step())
            fields << st.text(0);
        db.exec(QStringLiteral("DELETE FROM written"));
        return fields;
    };

    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    t.open();
    t.first();
    // The second post goes through the update statement kept from the first and must still set
    // only NAZOV.
    for (int round = 0; round < 2; ++round) { // the second time with the kept statement
        t.edit();
        t.setValue(QStringLiteral("NAZOV"), QStringLiteral("Názov %1").arg(round));
        t.post();
        EXPECT_EQ(written(), QStringList{QStringLiteral("NAZOV")});
    }
    t.edit();
    // Setting KOD to the value it already holds is no change, so the post sets no field and the
    // log stays empty.
    t.setValue(QStringLiteral("KOD"), t.value(QStringLiteral("KOD")));
    t.post();
    EXPECT_EQ(written(), QStringList{});
    t.close();

    Query q(fx.dir(), QStringLiteral("select * from Cisel.db where DRUH=0 order by KOD"));
    // A live query lets the edit be posted back to Cisel.db; last lands on the DRUH=0 row with the
    // highest KOD.
    q.setRequestLive(true);
    q.open();
    q.last();
    q.edit();
    q.setValue(QStringLiteral("KOD"), 9);
    q.setValue(QStringLiteral("NAZOV"), QStringLiteral("Posledný"));
    q.post();
    // Both changed fields are logged, in sorted order, and the unchanged DRUH is not.
    EXPECT_EQ(written(), (QStringList{QStringLiteral("KOD"), QStringLiteral("NAZOV")}));
}

TEST(Table, OrdersFiltersAndLocates)
{
    EngineFixture fx;
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    // Ordering by the NAZOV index follows Slovak collation: Č sorts after C, and Ch after H, as
    // the expected list shows.
    t.setIndexName(QStringLiteral("NAZOV"));
    t.open();
    EXPECT_EQ(column(t, QStringLiteral("NAZOV")),
              (QStringList{"Cukor", "Čaj", "Hrach", "Chlieb", "Maloodber", "Veľkoodber"}));

    const struct
    {
        const char* filter;
        int rows;
    } filters[] = {{"DRUH=0", 4},           {"DRUH = 1", 2},        {"NAZOV='Čaj'", 1},
                   {"DRUH=0 AND KOD=3", 1}, {"DRUH=1 OR KOD=4", 3}, {"KOD > 2", 2}};
    for (const auto& f : filters) {
        t.setFilter(QString::fromUtf8(f.filter));
        t.setFiltered(true);
        // recordCount counts only the rows the filter lets through, so DRUH=1 OR KOD=4 gives 3.
        EXPECT_EQ(t.recordCount(), f.rows) << f.filter;
    }
    // A filter carrying a second statement, or naming a field the table lacks, is refused when set
    // rather than when used.
    EXPECT_THROW(t.setFilter(QStringLiteral("DRUH=0; drop table x")), EngineError);
    EXPECT_THROW(t.setFilter(QStringLiteral("NOFIELD=1")), EngineError);
    // Filtering is switched off so the searches below see all six rows.
    t.setFiltered(false);

    t.setIndexFieldNames(QStringLiteral("DRUH;KOD"));
    // findKey takes its values in the order of the index fields, here DRUH 1 and KOD 2.
    EXPECT_TRUE(t.findKey({1, 2}));
    EXPECT_EQ(t.value(QStringLiteral("NAZOV")).toString(), QStringLiteral("Maloodber"));
    // A case-sensitive locate misses 'čaj' and leaves the cursor on the row findKey found.
    EXPECT_FALSE(t.locate(QStringLiteral("NAZOV"), QStringLiteral("čaj")));
    EXPECT_EQ(t.value(QStringLiteral("NAZOV")).toString(), QStringLiteral("Maloodber"));
    EXPECT_TRUE(t.locate(QStringLiteral("NAZOV"), QStringLiteral("čaj"), DataSet::CaseInsensitive));
    EXPECT_EQ(t.value(QStringLiteral("KOD")).toInt(), 1);
    // PartialKey matches a prefix; Chl matches only Chlieb, whose KOD is 3.
    EXPECT_TRUE(t.locate(QStringLiteral("NAZOV"), QStringLiteral("Chl"), DataSet::PartialKey));
    EXPECT_EQ(t.value(QStringLiteral("KOD")).toInt(), 3);
    // lookup returns NAZOV of the row whose DRUH is 1 and KOD is 1.
    EXPECT_EQ(t.lookup({"DRUH", "KOD"}, {1, 1}, QStringLiteral("NAZOV")).toString(), QStringLiteral("Veľkoodber"));
}

TEST(Table, MasterDetailCalculatedAndLookupFields)
{
    EngineFixture fx;
    Table master(fx.dir(), QStringLiteral("Sumar.db"));
    master.setIndexFieldNames(QStringLiteral("MESIAC;INTFIRMA"));
    Table detail(fx.dir(), QStringLiteral("Pohyby.db"));
    detail.setIndexFieldNames(QStringLiteral("INTCIS"));
    // detail shows only the Pohyby rows whose INTFIRMA equals the INTFIRMA of master's current
    // row, ordered by INTCIS.
    detail.setMasterSource(&master, QStringLiteral("INTFIRMA"), QStringLiteral("INTFIRMA"));
    master.open();
    detail.open();
    EXPECT_EQ(column(detail, QStringLiteral("INTCIS")), (QStringList{"1", "3"}));
    // Moving master picks the detail rows again, so INTCIS 2 replaces 1 and 3.
    master.next();
    EXPECT_EQ(column(detail, QStringLiteral("INTCIS")), (QStringList{"2"}));

    Table goods(fx.dir(), QStringLiteral("Cisel.db"));
    goods.setFilter(QStringLiteral("DRUH=1"));
    goods.setFiltered(true);
    goods.open();
    Table moves(fx.dir(), QStringLiteral("Pohyby.db"));
    moves.addCalculatedField({QStringLiteral("ProfitValue"), FieldType::Float, 0, 0});
    // FIRMA matches each move's INTFIRMA against KOD in goods and shows the NAZOV of the matching
    // goods row.
    moves.addLookupField({QStringLiteral("FIRMA"), FieldType::Text, 30, 0}, {QStringLiteral("INTFIRMA")}, &goods,
                         {QStringLiteral("KOD")}, QStringLiteral("NAZOV"));
    // The handler runs per row; the first row by INTCIS has PROFIT 2.25, giving 4.5.
    moves.setOnCalcFields([](DataSet& ds) {
        ds.setValue(QStringLiteral("ProfitValue"), ds.field(QStringLiteral("PROFIT")).asFloat() * 2);
    });
    moves.setIndexFieldNames(QStringLiteral("INTCIS"));
    moves.open();
    EXPECT_DOUBLE_EQ(moves.value(QStringLiteral("ProfitValue")).toDouble(), 4.5);
    // With goods limited to DRUH=1, no KOD matches the first move's INTFIRMA, so FIRMA is null.
    EXPECT_TRUE(moves.value(QStringLiteral("FIRMA")).isNull());
    // A row whose customer code matches a group code.
    goods.close();
    goods.setFilter(QStringLiteral("DRUH=0"));
    goods.open();
    moves.refresh();
    moves.first();
    EXPECT_EQ(moves.value(QStringLiteral("FIRMA")).toString(), QString());
    // valueAt reads the calculated field of row 0 directly and gives the same 4.5.
    EXPECT_EQ(moves.valueAt(0, moves.fieldIndex(QStringLiteral("ProfitValue"))).toDouble(), 4.5);
}

TEST(Table, EventsAndStates)
{
    EngineFixture fx;
    QStringList states;
    Table t(fx.dir(), QStringLiteral("Cisel.db"));
    // Records t's state as a number at each change, so the list holds the whole sequence of
    // states.
    QObject::connect(&t, &DataSet::stateChanged, [&] { states << QString::number(int(t.state())); });
    // The new-record handler sets DRUH to 2 at each append, before any setValue call.
    t.setOnNewRecord([](DataSet& ds) { ds.setValue(QStringLiteral("DRUH"), 2); });
    t.open();
    t.append();
    EXPECT_EQ(t.value(QStringLiteral("DRUH")).toInt(), 2);
    t.setValue(QStringLiteral("KOD"), 1);
    t.post();
    t.edit();
    t.setValue(QStringLiteral("NAZOV"), QStringLiteral("Hlavný"));
    t.cancel();
    // The cancel drops the edit, so NAZOV is null again, as it was after the post.
    EXPECT_TRUE(t.value(QStringLiteral("NAZOV")).isNull());
    t.remove();
    // remove deletes the appended row and brings the count back to six.
    EXPECT_EQ(t.recordCount(), 6);
    // Browse, Insert, Browse, Edit, Browse
    EXPECT_EQ(states, (QStringList{"1", "3", "1", "2", "1"}));
    // Disconnecting before t is destroyed means no state change during teardown calls the lambda,
    // which reads t.
    QObject::disconnect(&t, nullptr, nullptr, nullptr);
}

TEST(Table, ExclusiveOpenEmptyAndDelete)
{
    EngineFixture fx;
    Table shared(fx.dir(), QStringLiteral("Cisel.db"));
    shared.open();
    // The name is given in different case, so the conflict is found on the resolved file.
    Table exclusive(fx.dir(), QStringLiteral("cisel.db"));
    exclusive.setExclusive(true);
    EXPECT_THROW(exclusive.open(), EngineError);
    // Emptying also needs the file free and is refused while the shared open holds it.
    EXPECT_THROW(TableFile::emptyTable(fx.path(QStringLiteral("Cisel.db"))), EngineError);
    shared.close();
    exclusive.open();
    // Once the exclusive open is in place, a shared open is refused in turn.
    EXPECT_THROW(shared.open(), EngineError);
    exclusive.emptyTable();
    EXPECT_TRUE(exclusive.isEmpty());
    exclusive.close();
    // Emptying removed the rows but kept the definition, including the primary key on DRUH and
    // KOD.
    EXPECT_EQ(TableFile::readDef(fx.path(QStringLiteral("Cisel.db"))).primaryKey, (QStringList{"DRUH", "KOD"}));
    exclusive.deleteTable();
    EXPECT_FALSE(QFile::exists(fx.path(QStringLiteral("Cisel.db"))));
    // After the file is deleted, an open fails.
    EXPECT_THROW(exclusive.open(), EngineError);
}

TEST(Table, IndexMaintenance)
{
    EngineFixture fx;
    const QString path = fx.path(QStringLiteral("Pohyby.db"));
    // Even with every index dropped, the table opens and counts its four rows.
    TableFile::dropAllIndexes(path);
    EXPECT_TRUE(TableFile::indexes(path).isEmpty());
    Table t(fx.dir(), QStringLiteral("Pohyby.db"));
    t.open(); // a table without indexes still opens
    EXPECT_EQ(t.recordCount(), 4);
    t.close();
    TableFile::addPrimaryIndex(path, {QStringLiteral("INTCIS")});
    TableFile::addIndex(path, QStringLiteral("DATUM"));
    // Deleting an index that doesn't exist throws instead of doing nothing.
    EXPECT_THROW(TableFile::deleteIndex(path, QStringLiteral("NAME")), EngineError);
    const QList<IndexDef> list = TableFile::indexes(path);
    ASSERT_EQ(list.size(), 2);
    // The primary index on INTCIS is marked unique.
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const IndexDef& i) { return i.isPrimary() && i.unique; }));
}

TEST(Table, BatchFillsAnEmptyTableInOneTransaction)
{
    EngineFixture fx;
    const QString path = fx.path(QStringLiteral("Nove.db"));
    TableFile::create(path, EngineFixture::pohyby());
    // The index count right after create is kept, to check that a batch leaves the indexes as it
    // found them.
    const int indexCount = int(TableFile::indexes(path).size());
    Table t(fx.dir(), QStringLiteral("Nove.db"));
    t.open();
    const auto fill = [&](int from, int to) {
        t.beginBatch();
        for (int i = from; i <= to; ++i) {
            t.append();
            t.setValue(QStringLiteral("INTCIS"), i);
            // INTTOVAR is i % 3, so from 1 to 30 the values 2, 5, …, 29 give ten rows with
            // INTTOVAR 2.
            t.setValue(QStringLiteral("INTTOVAR"), i % 3);
            t.post();
        }
    };
    fill(1, 30);
    // Rolling back discards all thirty appends and leaves the table empty.
    t.rollbackBatch();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_EQ(int(TableFile::indexes(path).size()), indexCount);
    fill(1, 30);
    // The second fill is committed, keeping all thirty rows.
    t.commitBatch();
    t.close();
    EXPECT_EQ(int(TableFile::indexes(path).size()), indexCount);
    EXPECT_EQ(fx.select(QStringLiteral("select count(*) from Nove.db where INTTOVAR = 2")),
              (QStringList{"count(*)", "10"}));
}

TEST(Table, DbaseTablesAreEditedInPlace)
{
    EngineFixture fx;
    Table t(fx.dir(), QStringLiteral("YTOVARY.DBF"));
    // At open the cursor is on the first REF, and that is the record the edit changes.
    t.setIndexFieldNames(QStringLiteral("REF"));
    t.open();
    ASSERT_EQ(t.recordCount(), 3);
    t.edit();
    t.setValue(QStringLiteral("FULLNAME"), QStringLiteral("Čaj čierny"));
    t.post();
    t.last();
    // The last record in REF order is removed, and the scan below doesn't list it.
    t.remove();
    t.append();
    // REF is given padded to its full width of 14 characters.
    t.setValue(QStringLiteral("REF"), QStringLiteral("           400"));
    t.setValue(QStringLiteral("FULLNAME"), QStringLiteral("Ľadový čaj"));
    t.post();
    t.close();
    DbfFile dbf(fx.path(QStringLiteral("YTOVARY.DBF")));
    QStringList names;
    // scan hands over each record's values, where index 1 is FULLNAME; the removed record is not
    // among them.
    dbf.scan([&](qint64, const QVariantList& v) { names << v[1].toString(); });
    EXPECT_EQ(names, (QStringList{"Čaj čierny", "Cukor kryštál", "Ľadový čaj"}));
}

TEST(BatchMove, CopyKeepsTypesAndAppendFilters)
{
    EngineFixture fx;
    Table y(fx.dir(), QStringLiteral("ytovary.dbf"));
    const QString copy = fx.path(QStringLiteral("Copy.db"));
    // copy returns the number of rows written, three for the dBASE table.
    EXPECT_EQ(BatchMove::copy(y, copy), 3);
    const TableDef def = TableFile::readDef(copy);
    ASSERT_EQ(def.fields.size(), 3);
    // REF keeps its type and width from the dBASE file: Text, 14.
    EXPECT_EQ(def.fields[0], (FieldDef{QStringLiteral("REF"), FieldType::Text, 14, 0}));

    Query q(fx.dir(), QStringLiteral("select * from Pohyby.db"));
    q.open();
    Table target(fx.dir(), QStringLiteral("Pohyby.db"));
    const QString second = fx.path(QStringLiteral("Second.db"));
    TableFile::create(second, EngineFixture::pohyby());
    EXPECT_EQ(
        BatchMove::append(q, second, [](DataSet& ds) { return ds.field(QStringLiteral("INTFIRMA")).asInteger() == 7; }),
        2);
    // Appending the same keys again violates the primary key: nothing is written.
    EXPECT_THROW(BatchMove::append(q, second), EngineError);
    Table check(fx.dir(), QStringLiteral("Second.db"));
    check.open();
    // The refused append left Second.db with its two rows, so that append is all or nothing.
    EXPECT_EQ(check.recordCount(), 2);
}

} // namespace
