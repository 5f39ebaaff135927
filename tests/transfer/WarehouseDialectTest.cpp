// The warehouse dialect on SQLite: each expression is translated and evaluated against a small
// table, so what is checked is the value, not the text of the translation.
#include "TransferFixture.h"

#include "engine/EngineError.h"
#include "transfer/WarehouseConnection.h"
#include "transfer/WarehouseDialect.h"
#include "transfer/WarehouseQuery.h"

#include <TestSupport.h>
#include <gtest/gtest.h>

using namespace transfertest;

namespace {

// One expression and the value it must give. A QString expected value is compared as text and any
// other type as a number, so 3LL and 2.5 both go through the numeric branch of the loop below.
struct Case
{
    const char* expression;
    QVariant expected;
};

class DialectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One row with an empty ICX: an empty text field must compare equal to ''.
        writeTable(m_dir.path(), QStringLiteral("t.dbf"),
                   {text("NAME", 20), text("ICX", 10), number("N", 8, 2), number("M", 8, 0)},
                   {{QStringLiteral("Kováč  "), QString(), 1.5, 7.0}});
    }

    // Opens a fresh connection for each call, so every expression runs against the single row
    // SetUp wrote. Only column 0 (the alias R) of the first row is returned.
    QVariant evaluate(const QString& expression)
    {
        WarehouseConnection connection(m_dir.path());
        WarehouseQuery query(connection, QStringLiteral("SELECT %1 AS R FROM t").arg(expression));
        query.open();
        // This is EXPECT rather than ASSERT because gtest's fatal assertions can only be used in
        // functions returning void. An empty result is recorded as a failure and the caller's loop
        // goes on to the next case.
        EXPECT_FALSE(query.eof());
        return query.value(0);
    }

    testsupport::TempDir m_dir;
};

TEST_F(DialectTest, ValuesOfExpressions)
{
    // Worked example: "N + M" is 1.5 + 7.0 = 8.5, while "'x' + 2 * 3" multiplies first and then
    // joins 6 to the text, giving "x6". The "<" + NAME + ">" case shows that NAME comes back
    // without the trailing blanks of "Kováč  " even without trim. The "'--%s'" case checks that a
    // remark marker and a format sign inside a string literal are kept as text.
    const Case cases[] = {
        // "+" joins text and adds numbers, by the operands' types
        {"'a' + 'b'", QStringLiteral("ab")},
        {"1 + 2", 3LL},
        {"N + 1", 2.5},
        {"N + M", 8.5},
        {"trim(NAME) + '!'", QStringLiteral("Kováč!")},
        {"'<' + NAME + '>'", QStringLiteral("<Kováč>")},
        {"'x' + 2 * 3", QStringLiteral("x6")},
        {"2 * 3 + 1", 7LL},
        {"10 - 2 + 3", 11LL},
        {"'a' + -- a remark between the operands\n 'b'", QStringLiteral("ab")},
        {"'a' + '--%s'", QStringLiteral("a--%s")},
        // the customer's name rule: ICX is empty here
        {"trim(NAME) + iif(trim(ICX) = '', '', '('+trim(left(ICX,2))+')')", QStringLiteral("Kováč")},
        {"trim(NAME) + iif(trim('BA01') = '', '', '('+trim(left('BA01',2))+')')", QStringLiteral("Kováč(BA)")},
        {"CASE WHEN N > 1 THEN 'big' ELSE 'small' END + '!'", QStringLiteral("big!")},
        // functions
        {"LEFT('Žilina', 2)", QStringLiteral("Ži")},
        {"RIGHT('Žilina', 3)", QStringLiteral("ina")},
        {"UPPER('žltý kôň')", QStringLiteral("ŽLTÝ KÔŇ")},
        {"LTRIM('   1')", QStringLiteral("1")},
        {"IIF(N > 1, 'yes', 'no')", QStringLiteral("yes")},
        // casts: a whole-number division keeps its fraction, the text round trip drops noise
        {"CAST(7 AS SQL_NUMERIC) / CAST(2 AS SQL_NUMERIC)", 3.5},
        {"CAST(CAST(0.1 + 0.2 AS SQL_CHAR) AS SQL_NUMERIC)", 0.3},
        {"CAST(12 AS SQL_CHAR) + 'x'", QStringLiteral("12x")},
    };
    // SCOPED_TRACE tags every failure with the expression, so one failing case does not hide which
    // one it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const QVariant value = evaluate(QString::fromUtf8(c.expression));
        if (c.expected.typeId() == QMetaType::QString) {
            EXPECT_EQ(value.toString(), c.expected.toString());
        } else {
            EXPECT_NE(value.typeId(), QMetaType::QString);
            EXPECT_DOUBLE_EQ(value.toDouble(), c.expected.toDouble());
        }
    }
}

// Worked example: 'p' + 'q' gives "pq" and 2 + 0.5 gives 2.5, so the choice between joining and
// adding is made from the row's values. 'p' + NULL gives NULL, not text or zero.
TEST_F(DialectTest, SumOfUnknownTypesDecidesOnValues)
{
    // Columns of a sub-select under an alias have no known type when translating.
    WarehouseConnection connection(m_dir.path());
    WarehouseQuery query(connection,
                         QStringLiteral("SELECT x.a + x.b AS T, x.c + x.d AS S, x.a + x.e AS E FROM "
                                        "(SELECT 'p' AS a, 'q' AS b, 2 AS c, 0.5 AS d, NULL AS e FROM t) AS x"));
    query.open();
    // The aliases T, S and E are looked up under lower-case names, so these lookups also depend on
    // value(name) ignoring case.
    EXPECT_EQ(query.value(QStringLiteral("t")).toString(), QStringLiteral("pq"));
    EXPECT_DOUBLE_EQ(query.value(QStringLiteral("s")).toDouble(), 2.5);
    EXPECT_TRUE(query.value(QStringLiteral("e")).isNull());
}

// Tables are collected after FROM and JOIN, including inside a nested sub-select, each once in
// order of first appearance: s_io occurs twice but is listed once. Aliases such as Ins1, U, x and
// y are not taken as tables. Text after "--" and inside quotes ("from d") is ignored.
TEST(WarehouseDialect, TableNames)
{
    EXPECT_EQ(WarehouseDialect::tableNames(QStringLiteral(
                  "SELECT a FROM s_io INNER JOIN s_headio ON x = y INNER JOIN (SELECT b FROM s_io LEFT OUTER JOIN "
                  "s_relios ON c = d) AS Ins1 ON e = f INNER JOIN s_uni AS U ON g = h -- FROM fake")),
              (QStringList{QStringLiteral("s_io"), QStringLiteral("s_headio"), QStringLiteral("s_relios"),
                           QStringLiteral("s_uni")}));
    EXPECT_EQ(WarehouseDialect::tableNames(QStringLiteral("select * from a x, b as y, c where 'from d' = ''")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// Each statement has an unbalanced parenthesis, a function with too few arguments, or an
// unterminated string. translate must throw EngineError for every one of them.
TEST(WarehouseDialect, MalformedStatementsRaise)
{
    const WarehouseDialect dialect;
    for (const char* bad : {"SELECT (1 + 2 FROM t", "SELECT 1) FROM t", "SELECT CAST(1) FROM t",
                            "SELECT LEFT('a') FROM t", "SELECT 'open FROM t"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(dialect.translate(QString::fromUtf8(bad)), EngineError);
    }
}

} // namespace
