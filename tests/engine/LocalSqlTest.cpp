/*
 * Runs the local SQL engine end to end against the tables EngineFixture sets up in a directory. A
 * table of statement forms is checked by the rows they return; other tests cover writes through
 * Query, typed parameters, ALTER TABLE on .db and DBF tables, error messages, cursor moves, the
 * order-line swap and the Slovak collation. Each test builds its own fixture and reads results
 * back through fx.select.
 */
#include "EngineFixture.h"

#include "engine/EngineError.h"
#include "engine/LocalSql.h"
#include "engine/Query.h"
#include "engine/SlovakCollation.h"
#include "engine/dbase/DbfFile.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// One row of the parameterised table: a label that also becomes the test name, the SQL text, and
// what fx.select must return for it.
struct StatementCase
{
    const char* name;
    const char* statement;
    // Columns within a line are joined by '|', and a null shows as an empty column, as the
    // division-by-zero case expects.
    QStringList expected; // header line, then rows
};

// Google Test calls this overload to print a parameter in failure output, so only the label is
// printed instead of the struct's raw bytes.
void PrintTo(const StatementCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatementForms : public ::testing::TestWithParam<StatementCase>
{
};

TEST_P(StatementForms, GiveTheExpectedRows)
{
    EngineFixture fx;
    const StatementCase& c = GetParam();
    QString statement = QString::fromUtf8(c.statement);
    // Cases that name a quoted full path write <dir> for the fixture directory, which is only
    // known at run time.
    statement.replace(QStringLiteral("<dir>"), fx.dir());
    EXPECT_EQ(fx.select(statement), c.expected) << c.statement;
}

// Worked numbers behind the expectations: SUMAR's monthly turnovers 15.75, 30 and 12 add to 57.75,
// and with three months having OBRAT > 0 the average is 57.75 / 3 = 19.25. Month 4 adds nothing,
// so its percentage divides by zero and comes back empty. In the real-division case KOD 1 and 2
// give sum 3 and count 2, and 3 / (2 * 4) = 0.375.
const StatementCase statementCases[] = {
    {"bare file name", "select KOD from Cisel.db where DRUH = 1 order by KOD", {"KOD", "1", "2"}},
    {"upper-case file name", "select count(*) as N from POHYBY.DB", {"N", "4"}},
    {"name without extension", "select max(KOD) as MAXKOD from cisel where DRUH = 0", {"MAXKOD", "4"}},
    {"quoted file name", "select KOD from \"Cisel.db\" where DRUH=1 and KOD=2", {"KOD", "2"}},
    {"quoted full path",
     "select NAZOV from \"<dir>/CISEL.DB\" CIS where CIS.DRUH = 1 and CIS.KOD = 1",
     {"NAZOV", "Veľkoodber"}},
    {"stray blank before the extension", "select sum(OBRAT) as S from SUMAR .DB", {"S", "57.75"}},
    {"sum, group by, order by desc",
     "select INTFIRMA, sum(CENA) as OBRATSP from Pohyby.db group by INTFIRMA order by OBRATSP desc",
     {"INTFIRMA|OBRATSP", "7|40.5", "9|12", "8|5.25"}},
    {"count distinct and sub-selects in the select list",
     "select sum(OBRAT) as SOBRAT, ((select sum(OBRAT) from SUMAR.DB) / "
     "(select count(distinct MESIAC) from SUMAR.DB where OBRAT > 0)) as AVGOBRAT from SUMAR.DB",
     {"SOBRAT|AVGOBRAT", "57.75|19.25"}},
    {"division by zero is empty", "select sum(ZISK) / sum(OBRAT) * 100 as P from Sumar.db where MESIAC = 4", {"P", ""}},
    {"stored query in from",
     "select s.MESIAC, s.SOBRAT from \"monthly.sql\" s where s.MESIAC = 2",
     {"MESIAC|SOBRAT", "2|30"}},
    {"dbf joined with db on upper()",
     "select c.NAZOV, t.FULLNAME from YTOVARY.DBF t inner join cisel.db c on upper(c.NAZOV) = upper('ČAJ') "
     "where t.GROUPSN = 'čaj'",
     {"NAZOV|FULLNAME", "Čaj|Čaj zelený"}},
    {"cast of a padded dBASE text to integer",
     "select cast(CRD.REF as integer) as R from \"YTOVARY.DBF\" CRD order by 1",
     {"R", "100", "200", "300"}},
    {"bare dbf name without extension", "select count(*) as N from ytovary", {"N", "3"}},
    {"Unicode upper", "select upper('čaj ďateľ') as U from Cisel.db where DRUH = 1 and KOD = 1", {"U", "ČAJ ĎATEĽ"}},
    {"Slovak order of text",
     "select NAZOV from Cisel.db where DRUH = 0 order by NAZOV",
     {"NAZOV", "Cukor", "Čaj", "Hrach", "Chlieb"}},
    {"sub-select in from with alias",
     "select s2.MESIAC, s2.SOBRAT from (select MESIAC, sum(OBRAT) as SOBRAT from Sumar.db group by MESIAC) s2 "
     "where s2.SOBRAT > 10 order by s2.MESIAC",
     {"MESIAC|SOBRAT", "1|15.75", "2|30", "3|12"}},
    {"in with a sub-select",
     "select INTCIS from Pohyby.db where INTFIRMA in (select INTFIRMA from Sumar.db where MESIAC = 1) order by INTCIS",
     {"INTCIS", "1", "2", "3"}},
    {"comma join with aliases",
     "select p.INTCIS, c.NAZOV from Pohyby.db p, Cisel.db c where c.DRUH = 1 and c.KOD = 1 and p.INTCIS = 4",
     {"INTCIS|NAZOV", "4|Veľkoodber"}},
    {"dates as YYYY-MM-DD",
     "select INTCIS, DATUM from Pohyby.db where DATUM >= '2024-02-01' order by DATUM",
     {"INTCIS|DATUM", "3|2024-02-03", "4|2024-03-01"}},
    {"not exists with a quoted path",
     "SELECT UPPER(grp.GROUPSN) AS G FROM ytovary.dbf grp WHERE NOT EXISTS (SELECT cis.Nazov FROM "
     "\"<dir>/cisel.db\" cis WHERE UPPER(cis.Nazov) = UPPER(grp.FULLNAME)) order by G",
     {"G", "CUK", "ČAJ", "XX"}},
    {"division is real division",
     "select KOD / 2 as H, -KOD/-4 as Q, sum(KOD)/(count(*)*4) as R from Cisel.db where DRUH = 1 group by DRUH",
     {"H|Q|R", "0.5|0.25|0.375"}},
    {"computed values keep their own type row by row",
     "select INTFIRMA, sum(ZISK) as Z from Sumar.db group by INTFIRMA order by INTFIRMA desc",
     {"INTFIRMA|Z", "9|-1", "8|1", "7|8.25"}},
    {"a name two joined tables share stands for the select-list column in group by and order by",
     "select a.INTFIRMA, sum(a.CENA) as OBRATSP\nfrom Pohyby.db a, \"<dir>/SUMAR.DB\" b\n"
     "where (a.INTFIRMA=b.INTFIRMA) and b.MESIAC = 1\ngroup by INTFIRMA\norder by INTFIRMA desc",
     {"INTFIRMA|OBRATSP", "8|5.25", "7|40.5"}},
    {"the name of an aliased select-list column",
     "select b.MESIAC as M, sum(a.CENA) as S from Pohyby.db a, Sumar.db b where a.INTFIRMA = b.INTFIRMA "
     "group by M order by M",
     {"M|S", "1|45.75", "2|40.5", "3|12", "4|12"}},
    {"select * over a join keeps each name once",
     "select * from Pohyby.db a, Sumar.db b where a.INTFIRMA = b.INTFIRMA and b.MESIAC = 3",
     {"INTCIS|INTTOVAR|INTFIRMA|DATUM|MNOZSTVO|CENA|PROFIT|VAHA|MESIAC|OBRAT|ZISK",
      "4|300|9|2024-03-01|1|12|-1|0|3|12|-1"}},
    {"strings and comments are left alone",
     "select 'from Pohyby.db' as T -- from nothing.db\n from Cisel.db where DRUH = 1 and KOD = 1",
     {"T", "from Pohyby.db"}},
};

// Every character of the label that is not a letter or digit becomes '_', so "sum, group by, order
// by desc" is registered as sum__group_by__order_by_desc.
INSTANTIATE_TEST_SUITE_P(LocalSql, StatementForms, ::testing::ValuesIn(statementCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// Parameter names match regardless of case: DRUH, kod and Nazov bind :Druh, :Kod and :Nazov. The
// apostrophe in the bound value is stored as written.
TEST(LocalSql, WritesInsertDeleteAndUpdate)
{
    EngineFixture fx;
    Query insert(fx.dir(), QStringLiteral("INSERT INTO cisel.db (Druh, Kod, Nazov) VALUES (:Druh, :Kod, :Nazov)"));
    insert.setParam(QStringLiteral("DRUH"), 2, Query::ParamType::Short);
    insert.setParam(QStringLiteral("kod"), 7, Query::ParamType::Short);
    insert.setParam(QStringLiteral("Nazov"), QStringLiteral("Sklad O'Neil"), Query::ParamType::String);
    insert.execSql();
    EXPECT_EQ(insert.rowsAffected(), 1);
    EXPECT_EQ(fx.select(QStringLiteral("select NAZOV from Cisel.db where DRUH = 2")),
              (QStringList{"NAZOV", "Sklad O'Neil"}));

    // Only one DBF group matches a CISEL name after upper(), so the insert-select adds the single
    // row 100|1. The casts turn the padded dBASE REF text and KOD into integers.
    fx.exec(QStringLiteral(" insert into \"%1/TOVSKUP.DB\" (INTTOVAR, SKUPINA) "
                           "    select cast( CRD.REF as integer ), cast(CIS.KOD as integer) "
                           "    from \"%1/YTOVARY.DBF\" CRD "
                           "      inner join \"%1/CISEL.DB\" CIS "
                           "        on upper(CIS.NAZOV) = upper(CRD.GROUPSN) ")
                .arg(fx.dir()));
    EXPECT_EQ(fx.select(QStringLiteral("select INTTOVAR, SKUPINA from TovSkup.db")),
              (QStringList{"INTTOVAR|SKUPINA", "100|1"}));

    // The sub-select yields the KOD of that same match, so the delete empties TOVSKUP again.
    fx.exec(QStringLiteral(" delete from \"%1/TOVSKUP.DB\" where SKUPINA in "
                           " (select CIS.KOD from \"%1/CISEL.DB\" CIS inner join \"%1/YTOVARY.DBF\" GRP "
                           "  on upper(CIS.NAZOV) = upper(GRP.GROUPSN)) ")
                .arg(fx.dir()));
    EXPECT_EQ(fx.select(QStringLiteral("select count(*) as N from TovSkup.db")), (QStringList{"N", "0"}));

    // Copying OBRAT into ZISK on every row makes the ZISK total equal the turnover total, 57.75.
    fx.exec(QStringLiteral("update Sumar.db set ZISK = OBRAT"));
    EXPECT_EQ(fx.select(QStringLiteral("select sum(ZISK) as Z from Sumar.db")), (QStringList{"Z", "57.75"}));
}

// Values are checked when they are set: Short is refused 70000 and Date is refused the
// non-existent 31.2.2024. A parameter never set is caught by open, and its error names it.
TEST(LocalSql, TypedParameters)
{
    EngineFixture fx;
    Query q(fx.dir(), QStringLiteral("select INTCIS from Pohyby.db where DATUM < :D and INTTOVAR = :REF"));
    q.setParam(QStringLiteral("D"), QDate(2024, 2, 1), Query::ParamType::Date);
    q.setParam(QStringLiteral("REF"), 100, Query::ParamType::Integer);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_THROW(q.setParam(QStringLiteral("S"), 70000, Query::ParamType::Short), EngineError);
    EXPECT_THROW(q.setParam(QStringLiteral("D"), QStringLiteral("31.2.2024"), Query::ParamType::Date), EngineError);
    // A parameter nobody set is named in the error.
    Query missing(fx.dir(), QStringLiteral("select * from Cisel where DRUH=:DRUH"));
    try {
        missing.open();
        FAIL() << "expected an error";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("DRUH"))) << e.message().toStdString();
    }
}

// After the drop, CISEL keeps DRUH, KOD and the added TMPF_NAZOV in that order, with its primary
// key untouched. A bare numeric column on a .db table reads back as Float.
TEST(LocalSql, AlterTableAddAndDropOnDbAndDbf)
{
    EngineFixture fx;
    fx.exec(QStringLiteral(" alter table \"%1/Pohyby.db\"  add VAHA2 numeric ").arg(fx.dir()));
    fx.exec(QStringLiteral(" alter table \"%1/Cisel.db\" \n add TMPF_NAZOV char(34) ").arg(fx.dir()));
    fx.exec(QStringLiteral(" update \"%1/Cisel.db\" \n set TMPF_NAZOV = NAZOV ").arg(fx.dir()));
    // NAZOV carries a secondary index: dropping the field drops it too.
    fx.exec(QStringLiteral(" alter table \"%1/Cisel.db\" \n drop NAZOV ").arg(fx.dir()));
    const TableDef cisel = TableFile::readDef(fx.path(QStringLiteral("Cisel.db")));
    ASSERT_EQ(cisel.fields.size(), 3);
    EXPECT_EQ(cisel.fields[2].name, QStringLiteral("TMPF_NAZOV"));
    EXPECT_EQ(cisel.fields[2].size, 34);
    EXPECT_EQ(cisel.primaryKey, (QStringList{"DRUH", "KOD"}));
    EXPECT_EQ(TableFile::readDef(fx.path(QStringLiteral("Pohyby.db"))).fields.last().type, FieldType::Float);

    // One ALTER carries two comma-separated actions. The added DBF name is compared after toUpper,
    // so its stored letter case does not matter.
    fx.exec(QStringLiteral(" alter table \"%1/YTOVARY.DBF\" add VAHA numeric(15,4) , drop GROUPSN").arg(fx.dir()));
    const TableDef y = TableFile::readDef(TableFile::resolve(fx.dir(), QStringLiteral("ytovary.dbf")));
    ASSERT_EQ(y.fields.size(), 3);
    EXPECT_EQ(y.fields[2].name.toUpper(), QStringLiteral("VAHA"));
    // REF is padded dBASE text, so the literal carries the leading blanks to match it exactly.
    EXPECT_EQ(fx.select(QStringLiteral("select FULLNAME from ytovary.dbf where REF = '           300'")),
              (QStringList{"FULLNAME", "Šalát"}));
}

// Each bad statement must fail with a message naming the offending piece, compared without regard
// to case. The pieces are a missing table, an unknown field, an unclosed string, a misspelled
// keyword, an unsupported ALTER action and an insert into a DBF table.
TEST(LocalSql, BadStatementsNameTheirPart)
{
    EngineFixture fx;
    const struct
    {
        const char* statement;
        const char* mentions;
    } cases[] = {
        {"select * from Nothing.db", "Nothing.db"},
        {"select NOFIELD from Cisel.db", "NOFIELD"},
        {"select * from Cisel.db where NAZOV = 'open", "open"},
        {"selec * from Cisel.db", "selec"},
        {"alter table \"Cisel.db\" rename X", "rename"},
        {"insert into ytovary.dbf (REF) values ('1')", "ytovary"},
    };
    for (const auto& c : cases) {
        try {
            Query q(fx.dir(), QString::fromUtf8(c.statement));
            // kindOf picks the call a caller would make, open for a select and execSql for the
            // rest, so the error may come from either path.
            if (LocalSql::kindOf(q.sqlText()) == LocalSql::Kind::Select)
                q.open();
            else
                q.execSql();
            ADD_FAILURE() << "no error for " << c.statement;
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.mentions), Qt::CaseInsensitive))
                << c.statement << " -> " << e.message().toStdString();
        }
    }
}

// open leaves the cursor on the first row, and DATUM is typed as a Date field that reads back as a
// QDate. last moves to row 4 and recordCount then reports all four. edit throws on a query result.
TEST(LocalSql, ResultRowsAreFetchedOnDemand)
{
    EngineFixture fx;
    Query q(fx.dir(), QStringLiteral("select * from Pohyby.db order by INTCIS"));
    q.open();
    EXPECT_EQ(q.value(QStringLiteral("INTCIS")).toInt(), 1);
    EXPECT_EQ(q.fieldDef(q.fieldIndex(QStringLiteral("DATUM"))).type, FieldType::Date);
    EXPECT_EQ(q.value(QStringLiteral("DATUM")).toDate(), QDate(2024, 1, 5));
    q.last();
    EXPECT_EQ(q.value(QStringLiteral("INTCIS")).toInt(), 4);
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_THROW(q.edit(), EngineError);
}

// Each neighbouring pair must compare below zero. Accented letters follow their base letter, cz
// comes before č, and ch is a letter of its own after h, so hz sorts before ch. Lower case
// precedes upper, digits precede letters, and equal strings compare 0.
TEST(SlovakCollation, OrdersLikeASlovakDictionary)
{
    const QStringList sorted{"a",  "á",  "ä", "b", "c", "cz", "č", "d", "ď", "h",
                             "hz", "ch", "i", "o", "ó", "ô",  "s", "š", "z", "ž"};
    for (int i = 0; i + 1 < sorted.size(); ++i)
        EXPECT_LT(SlovakCollation::compare(sorted[i], sorted[i + 1]), 0) << sorted[i].toStdString();
    EXPECT_LT(SlovakCollation::compare(QStringLiteral("abc"), QStringLiteral("Abc")), 0);
    EXPECT_EQ(SlovakCollation::compare(QStringLiteral("Šalát"), QStringLiteral("Šalát")), 0);
    EXPECT_LT(SlovakCollation::compare(QStringLiteral("1"), QStringLiteral("a")), 0);
}

TEST(SlovakCollation, StoredTextComparesLikeProgramText)
{
    // SQLite hands the collation UTF-8 and stops at the first differing letter; the program's
    // comparison weighs whole strings. Both must agree on every pair, "ch" and accents included.
    const QString letters = QStringLiteral("cChHaáäAÁsšŠz 1");
    // A fixed seed draws the same 20000 pairs on every run, so a failure repeats.
    quint32 seed = 7;
    const auto word = [&] {
        QString w;
        seed = seed * 1103515245u + 12345u;
        // seed >> 28 is 0 to 15, and % 5 turns that into a length of 0 to 4 letters, so empty
        // words are drawn too.
        const int length = int(seed >> 28) % 5;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            w += letters.at(int((seed >> 16) % quint32(letters.size())));
        }
        return w;
    };
    // Only the sign has to agree, since the two comparisons may return different magnitudes.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (int i = 0; i < 20000; ++i) {
        const QString a = word(), b = word();
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        ASSERT_EQ(sign(SlovakCollation::compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))),
                  sign(SlovakCollation::compare(a, b)))
            << a.toStdString() << " / " << b.toStdString();
    }
}

} // namespace

TEST(LocalSql, OrderLineIsReplaced)
{
    EngineFixture fx;
    Query q(
        fx.dir(),
        QStringLiteral("select INTFIRMA, sum(CENA) as OBRATSP from Pohyby.db\ngroup by INTFIRMA\norder by INTFIRMA"));
    q.open();
    EXPECT_EQ(q.value(QStringLiteral("INTFIRMA")).toInt(), 7);
    q.setOrderLine(QStringLiteral("order by OBRATSP desc"));
    EXPECT_FALSE(q.isActive());
    q.open();
    EXPECT_EQ(q.value(QStringLiteral("INTFIRMA")).toInt(), 7);
    q.next();
    EXPECT_EQ(q.value(QStringLiteral("INTFIRMA")).toInt(), 9);
    EXPECT_EQ(q.sqlLines().size(), 3);
}

// A DBF record appended with a null GROUPSN reads back as empty text, so GROUPSN = '' finds it.
// The inner block ends the DbfFile's lifetime before the query opens the table.
TEST(LocalSql, BlankDbaseTextIsEmptyNotNull)
{
    EngineFixture fx;
    {
        DbfFile y(TableFile::resolve(fx.dir(), QStringLiteral("ytovary.dbf")), DbfFile::Mode::ReadWrite);
        y.append({QStringLiteral("           400"), QStringLiteral("Bez skupiny"), QVariant()});
    }
    EXPECT_EQ(fx.select(QStringLiteral("select FULLNAME from ytovary.dbf where GROUPSN = ''")),
              (QStringList{"FULLNAME", "Bez skupiny"}));
}
