/*
 * Tests the daily turnover data without a window. It covers which of the result sets open() opens,
 * the rows each set holds over the fixture's movements, ordering by a column title, failing
 * statements, and the quoting of the database folder. After open() only Days is active; the other
 * sets open through setOpen. setOrder re-runs an open set, or keeps the order for a closed set's
 * next opening.
 */
#include "DailyFixture.h"

#include "app/Aliases.h"
#include "app/TVaxolException.h"
#include "data/NewDatabase.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "views/DailyTurnoverData.h"
#include "views/DatabasePathSql.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using Set = DailyTurnoverData::Set;

namespace {

class DailyTurnover : public DailyFixture
{
};

TEST_F(DailyTurnover, FiveResultSetsWithLookupsAndWeights)
{
    DailyTurnoverData data(*m_app);
    data.open();
    // open() runs only the Days set; each of the others is checked closed and then opened by hand.
    EXPECT_TRUE(data.set(Set::Days).isActive());
    for (Set which : {Set::Customers, Set::Goods, Set::CustomerGroups, Set::GoodsGroups}) {
        EXPECT_FALSE(data.set(which).isActive()) << which;
        data.setOpen(which, true);
    }
    // The fields in the order an export writes them. Alfa counts in both of its customer groups,
    // Beta in none; the goods group 1 does not name the customer group 1; Džús has no unit weight.
    const struct
    {
        Set set;
        QStringList rows;
    } cases[] = {
        {Set::Days, {"DATUM=2024-03-01 CENASP=150", "DATUM=2024-03-05 CENASP=30.5"}},
        {Set::Customers, {"INTFIRMA=1 OBRATSP=130.5 FIRMA=Alfa", "INTFIRMA=2 OBRATSP=50 FIRMA=Beta"}},
        {Set::Goods,
         {"INTTOVAR=10 FULLNAME=Voda OBRATSP=100 MNSP=2 JEDN=l HMOTN=1.5 HMOTNOST=3",
          "INTTOVAR=20 FULLNAME=Džús OBRATSP=80.5 MNSP=4 JEDN=ks HMOTN= HMOTNOST=0"}},
        {Set::CustomerGroups,
         {"SKUPINA=1 OBRATSP=130.5 NSKUPINA=Veľkoobchod", "SKUPINA=2 OBRATSP=130.5 NSKUPINA=Sever"}},
        {Set::GoodsGroups, {"OBRATSP=100 SKUPINA=5 NSKUPINA=Nápoje"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(data.set(c.set)), c.rows) << c.set;

    data.setOpen(Set::Goods, false);
    EXPECT_FALSE(data.set(Set::Goods).isActive());
    // close() deactivates every set, including those opened by setOpen.
    data.close();
    for (int i = 0; i < Set::SetCount; ++i)
        EXPECT_FALSE(data.set(Set(i)).isActive());
}

TEST_F(DailyTurnover, YearWithoutMovementsIsEmpty)
{
    // With no movements every set still opens, but holds no rows.
    Table(stock(), QStringLiteral("Pohyby.db")).emptyTable();
    DailyTurnoverData data(*m_app);
    data.open();
    for (int i = 0; i < Set::SetCount; ++i) {
        data.setOpen(Set(i), true);
        EXPECT_TRUE(data.set(Set(i)).isEmpty()) << i;
    }
}

TEST_F(DailyTurnover, OrderingByTheTitlesThatAllowIt)
{
    // Beta's 500 on 9 March makes the descending orders distinguishable: Days by CENASP gives 500,
    // 150, 30.5, and Customers by OBRATSP gives Beta 550 before Alfa 130.5.
    movement("2024-03-09", 2, 20, 1, 500);
    DailyTurnoverData data(*m_app);
    data.open();
    for (int i = 0; i < Set::SetCount; ++i)
        data.setOpen(Set(i), true);
    // In turn: the set, the title's field, whether it orders, the first column's values then.
    const struct
    {
        Set set;
        const char* field;
        bool orders;
        QStringList firstColumn;
    } cases[] = {
        {Set::Days, "CENASP", true, {"2024-03-09", "2024-03-01", "2024-03-05"}},
        {Set::Days, "datum", true, {"2024-03-01", "2024-03-05", "2024-03-09"}},
        {Set::Customers, "OBRATSP", true, {"2", "1"}},
        {Set::Customers, "FIRMA", false, {"2", "1"}},
        {Set::Customers, "INTFIRMA", true, {"1", "2"}},
        {Set::Goods, "OBRATSP", true, {"20", "10"}},
        {Set::Goods, "FULLNAME", true, {"10", "20"}}, // Voda before Džús: names descending
        {Set::Goods, "OBRATSP", true, {"20", "10"}},
        {Set::Goods, "MNSP", false, {"20", "10"}},
        {Set::Goods, "HMOTNOST", false, {"20", "10"}},
        {Set::Goods, "JEDN", false, {"20", "10"}},
        {Set::Goods, "INTTOVAR", true, {"10", "20"}},
        {Set::CustomerGroups, "NSKUPINA", false, {"1", "2"}},
        {Set::CustomerGroups, "SKUPINA", true, {"1", "2"}},
        {Set::GoodsGroups, "NSKUPINA", false, {"100"}},
        {Set::GoodsGroups, "OBRATSP", true, {"100"}},
    };
    for (const auto& c : cases) {
        Query& q = data.set(c.set);
        // Standing on the last row first shows that an ordering re-run moves back to row 0.
        q.last();
        EXPECT_EQ(data.setOrder(c.set, QString::fromLatin1(c.field)), c.orders) << c.field;
        EXPECT_TRUE(q.isActive());
        if (c.orders) {
            EXPECT_EQ(q.recNo(), 0) << c.field; // a re-run stands on the first row
        }
        QStringList column;
        for (q.first(); !q.eof(); q.next()) {
            const QVariant v = q.fieldValue(0);
            column << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        EXPECT_EQ(column, c.firstColumn) << c.set << " " << c.field;
    }
    // The order clause replaces the previous one and names the field, descending where it says so.
    EXPECT_EQ(data.set(Set::Goods).sqlLines().last(), QStringLiteral("order by INTTOVAR"));
    data.setOrder(Set::Goods, QStringLiteral("FULLNAME"));
    EXPECT_EQ(data.set(Set::Goods).sqlLines().last(), QStringLiteral("order by FULLNAME desc"));
    EXPECT_EQ(data.orderField(Set::Goods), QStringLiteral("FULLNAME"));
    data.setOrder(Set::Days, QStringLiteral("CENASP"));
    EXPECT_EQ(data.set(Set::Days).sqlLines().filter(QStringLiteral("order by")),
              QStringList{QStringLiteral("order by CENASP desc")});
    // A closed set takes the order for its next opening without running.
    data.setOpen(Set::Customers, false);
    // On a closed set the order is accepted and reported as true, but nothing runs.
    EXPECT_TRUE(data.setOrder(Set::Customers, QStringLiteral("OBRATSP")));
    EXPECT_FALSE(data.set(Set::Customers).isActive());
}

TEST_F(DailyTurnover, GoodsByNameDescendingInSlovakOrder)
{
    // Čaj and Cukor test Slovak collation. Descending, Č sorts between D and C, giving Džús, Čaj,
    // Cukor. Byte order would put Čaj first, since Č's code is above every ASCII letter.
    append(stock(), "Tovary.db", {{"REF", 30}, {"FULLNAME", "Čaj"}});
    append(stock(), "Tovary.db", {{"REF", 40}, {"FULLNAME", "Cukor"}});
    movement("2024-04-01", 1, 30, 1, 1);
    movement("2024-04-01", 1, 40, 1, 1);
    DailyTurnoverData data(*m_app);
    // setOpen alone opens the Goods set; open() is not needed first.
    data.setOpen(Set::Goods, true);
    data.setOrder(Set::Goods, QStringLiteral("FULLNAME"));
    QStringList names;
    // The loop starts where the ordering re-run left the set, on its first row.
    for (Query& q = data.set(Set::Goods); !q.eof(); q.next())
        names << q.value(QStringLiteral("FULLNAME")).toString();
    EXPECT_EQ(names, (QStringList{"Voda", "Džús", "Čaj", "Cukor"}));
}

TEST_F(DailyTurnover, FailingStatementLeavesTheSetClosed)
{
    DailyTurnoverData data(*m_app);
    data.open();
    data.setOpen(Set::GoodsGroups, true);
    // Removing the group membership table after the set was opened makes its next run fail.
    QFile::remove(TableFile::resolve(stock(), QStringLiteral("Tovskup.db")));
    // A failed re-run leaves the set inactive rather than holding its old rows.
    EXPECT_THROW(data.setOrder(Set::GoodsGroups, QStringLiteral("OBRATSP")), EngineError);
    EXPECT_FALSE(data.set(Set::GoodsGroups).isActive());
    EXPECT_THROW(data.setOpen(Set::GoodsGroups, true), EngineError);
    EXPECT_FALSE(data.set(Set::GoodsGroups).isActive());
    EXPECT_TRUE(data.set(Set::Days).isActive()) << "only the failing set is touched";
}

// The database directory stands inside a quoted table name: whatever the folder is called, the
// statements read the tables of that folder and nothing else.
TEST_F(DailyTurnover, DatabasePathCannotChangeTheStatements)
{
    for (const QString& name : hostileFolderNames()) {
        // Each pass moves the database to a folder of the given name and gets an application over
        // it.
        auto app = moveDatabase(name);
        DailyTurnoverData data(*app);
        data.setOpen(Set::Customers, true);
        data.setOpen(Set::CustomerGroups, true);
        EXPECT_EQ(rows(data.set(Set::Customers)),
                  (QStringList{"INTFIRMA=1 OBRATSP=130.5 FIRMA=Alfa", "INTFIRMA=2 OBRATSP=50 FIRMA=Beta"}))
            << name.toStdString();
        // Two customer group rows, the same as in the plain folder.
        EXPECT_EQ(data.set(Set::CustomerGroups).recordCount(), 2) << name.toStdString();
    }
    // A line break would split the statement's lines: refused.
    EXPECT_THROW(DatabasePathSql::quotedDirectory(QStringLiteral("/data/a\norder by 1/")), TVaxolException);
    // A double quote inside the folder name is doubled, the SQL escape inside a quoted name.
    EXPECT_EQ(DatabasePathSql::quotedDirectory(QStringLiteral("/a\"b/")), QStringLiteral("/a\"\"b/"));
}

} // namespace
