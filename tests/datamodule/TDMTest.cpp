/*
 * Tests the data module TDM against an application opened on the Vaxol alias for year 2024 and
 * stock 1. The fixture writes the ini, opens the year, and fills Cisel, Zakazn, Firmy and Navstevy
 * in the database directory and Tovary in the stock directory. The rows are given out of key and
 * name order, so the expected lists show how each data set orders and filters them. column walks a
 * data set from first to eof and collects one field as text, and the tests compare those lists.
 * The prompter is cleared after setup, so each test sees only the prompts it causes itself.
 */
#include "AppFixture.h"

#include "app/Aliases.h"
#include "app/TVaxolException.h"
#include "data/NewDatabase.h"
#include "data/TDM.h"
#include "engine/Query.h"
#include "engine/Table.h"

#include <QFile>

namespace {

class TDMTest : public AppFixture
{
protected:
    TDMTest()
    {
        // Obchodnik=0 here; the profit test writes Obchodnik=1 and builds a second application to
        // get the other case.
        writeIni(QStringLiteral("[Vaxol]\nObchodnik=0\n"));
        app = makeApp();
        app->openYear(QStringLiteral("Vaxol"), QStringLiteral("2024"), QStringLiteral("1"));
        // Rows are (DRUH, KOD, NAZOV); the expected results below show DRUH 0 rows in cSkTov, DRUH
        // 1 rows in cSkZak and the DRUH 2 row in cSkZas.
        fill(app->databasePath(), QStringLiteral("Cisel.db"), {"DRUH", "KOD", "NAZOV"},
             {{1, 2, "Veľkoobchod"}, {0, 1, "Pivo"}, {1, 1, "Maloobchod"}, {2, 1, "Sklad A"}, {0, 2, "Čaj"}});
        // Adam has a null CITY, which the FIRMA field later shows as an empty part after "; ".
        fill(app->databasePath(), QStringLiteral("Zakazn.db"), {"INTFIRMA", "NAME", "CITY"},
             {{10, "Žilinská a.s.", "Žilina"}, {11, "Adam", QVariant()}});
        // AFIRMA picks Beta and Gama for aFirmy, ZAUJEM picks Alfa and Gama for firmy.
        fill(app->databasePath(), QStringLiteral("Firmy.db"), {"IDCIS", "NAME", "AFIRMA", "ZAUJEM"},
             {{10, "Beta", "Y", "N"}, {11, "Alfa", "N", "Y"}, {12, "Gama", "Y", "Y"}});
        fill(app->databasePath(), QStringLiteral("Navstevy.db"), {"INTFIRMA", "INTCIS"}, {{11, 1}, {10, 2}, {10, 1}});
        fill(app->getStockPath(), QStringLiteral("Tovary.db"), {"REF", "FULLNAME"}, {{5, "Tovar roku 2024"}});
        prompter.clear();
    }

    static void fill(const QString& dir, const QString& file, const QList<const char*>& fields,
                     const QList<QVariantList>& rows)
    {
        // Values are matched to field names by position, so every row needs at least as many
        // entries as fields; each row is appended and posted on its own.
        Table table(dir, file);
        table.open();
        for (const QVariantList& row : rows) {
            table.append();
            for (int i = 0; i < fields.size(); ++i)
                table.setValue(QString::fromLatin1(fields[i]), row[i]);
            table.post();
        }
    }

    static QStringList column(DataSet& ds, const QString& field)
    {
        QStringList values;
        // The walk moves the data set's own cursor, leaving it at eof.
        for (ds.first(); !ds.eof(); ds.next())
            values << ds.value(field).toString();
        return values;
    }

    // The application the module is built on; a test may make another with makeApp after rewriting
    // the ini.
    std::unique_ptr<TRukApplication> app;
};

} // namespace

// Two databases, neither of them named "VAXOL": the module shows the chosen one's customers and
// goods, and refuses when the chosen database's alias is gone.
TEST_F(TDMTest, OpensTheChosenDatabase)
{
    // A second, empty database is created and aliased Firma2, the fixture's alias is removed and
    // its directory is aliased again as Firma1.
    const QString second = path(QStringLiteral("firma2/"));
    NewDatabase::create(second);
    setAlias(QStringLiteral("Firma2"), second);
    Aliases(aliasFile()).remove(QStringLiteral("vaxol"));
    setAlias(QStringLiteral("Firma1"), databaseDir());
    // Reopening the year on Firma2 points databasePath and getStockPath into the second database,
    // which is where the next rows go.
    app->openYear(QStringLiteral("Firma2"), QStringLiteral("2024"), QStringLiteral("1"));
    fill(second, QStringLiteral("Zakazn.db"), {"INTFIRMA", "NAME", "CITY"}, {{20, "Druhá firma", "Nitra"}});
    fill(app->getStockPath(), QStringLiteral("Tovary.db"), {"REF", "FULLNAME"}, {{6, "Tovar druhej databázy"}});
    {
        TDM dm(*app);
        // FIRMA joins NAME and CITY with "; ".
        EXPECT_EQ(column(dm.zakazn(), QStringLiteral("FIRMA")), QStringList{QStringLiteral("Druhá firma; Nitra")});
        EXPECT_EQ(column(dm.tovary(), QStringLiteral("FULLNAME")),
                  QStringList{QStringLiteral("Tovar druhej databázy")});
    }

    // With its alias removed after opening, the application still names Firma2, and a new module
    // is refused with a message naming that alias.
    Aliases(aliasFile()).remove(QStringLiteral("Firma2"));
    try {
        TDM dm(*app);
        FAIL() << "the module must not be made without the alias";
    } catch (const TVaxolException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Databáza Firma2 neexistuje"));
    }
}

TEST_F(TDMTest, DataSetsOrdersAndFilters)
{
    TDM dm(*app);
    // Names come sorted by Slovak collation, so Čaj precedes Pivo although it was filled last.
    EXPECT_EQ(column(dm.cSkTov(), QStringLiteral("NAZOV")),
              (QStringList{QStringLiteral("Čaj"), QStringLiteral("Pivo")}));
    EXPECT_EQ(column(dm.cSkZak(), QStringLiteral("NAZOV")),
              (QStringList{QStringLiteral("Maloobchod"), QStringLiteral("Veľkoobchod")}));
    EXPECT_EQ(column(dm.cSkZas(), QStringLiteral("NAZOV")), QStringList{QStringLiteral("Sklad A")});
    EXPECT_EQ(column(dm.cisSkZak(), QStringLiteral("KOD")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(dm.cisSkTov(), QStringLiteral("DRUH")), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(column(dm.aFirmy(), QStringLiteral("NAME")),
              (QStringList{QStringLiteral("Beta"), QStringLiteral("Gama")}));
    EXPECT_EQ(column(dm.firmy(), QStringLiteral("NAME")),
              (QStringList{QStringLiteral("Alfa"), QStringLiteral("Gama")}));
    // Ordered by NAME, so Adam comes before Žilinská a.s. although it has the higher INTFIRMA.
    EXPECT_EQ(column(dm.zakazn(), QStringLiteral("FIRMA")),
              (QStringList{QStringLiteral("Adam; "), QStringLiteral("Žilinská a.s.; Žilina")}));
    EXPECT_EQ(column(dm.tovary(), QStringLiteral("FULLNAME")), QStringList{QStringLiteral("Tovar roku 2024")});
}

TEST_F(TDMTest, VisitsFollowTheCustomersWindowWhileItExists)
{
    TDM dm(*app);
    // With no master, every visit shows in file order: (11,1), (10,2), (10,1) give INTCIS 1, 2, 1.
    EXPECT_EQ(column(dm.navstevy(), QStringLiteral("INTCIS")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")}));
    {
        Table customers(app->databasePath(), QStringLiteral("Zakazn.db"));
        customers.setIndexFieldNames(QStringLiteral("INTFIRMA"));
        customers.open();
        // Linked to the customers table indexed on INTFIRMA, whose first row is firm 10, the
        // visits narrow to that firm's two rows.
        dm.setCustomersMaster(&customers);
        EXPECT_EQ(column(dm.navstevy(), QStringLiteral("INTFIRMA")),
                  (QStringList{QStringLiteral("10"), QStringLiteral("10")}));
        // Moving the master to firm 11 moves the visits along with it to its single row.
        customers.next();
        EXPECT_EQ(column(dm.navstevy(), QStringLiteral("INTFIRMA")), QStringList{QStringLiteral("11")});
    }
    // Once the customers table is destroyed at the end of the block, the module shows all three
    // visits again instead of following it.
    EXPECT_EQ(dm.navstevy().recordCount(), 3);
}

TEST_F(TDMTest, ProfitIsZeroForASalesman)
{
    Table pohyby(app->getStockPath(), QStringLiteral("Pohyby.db"));
    pohyby.open();
    pohyby.append();
    pohyby.setValue(QStringLiteral("INTCIS"), 1);
    // 12.3456 comes back as Money::fromUnits(123456), so one Money unit is a ten-thousandth.
    pohyby.setValue(QStringLiteral("PROFIT"), 12.3456);
    pohyby.post();
    {
        TDM dm(*app);
        EXPECT_EQ(dm.profitValue(pohyby.field(QStringLiteral("PROFIT"))), Money::fromUnits(123456));
    }
    // A salesman's ini (Obchodnik=1) with its own year and stock; a module built on that
    // application gives empty Money for the same field.
    writeIni(QStringLiteral("[Vaxol]\nObchodnik=1\nYear=2024\nStockID=1\n"));
    const auto salesman = makeApp();
    TDM dm(*salesman);
    EXPECT_EQ(dm.profitValue(pohyby.field(QStringLiteral("PROFIT"))), Money());
}
