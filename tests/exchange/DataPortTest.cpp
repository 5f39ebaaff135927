// Data packages between two installations through vaxolctl: round trips of the three kinds
// compared table by table, and packages refused with every local file unchanged.
#include "TestSupport.h"

#include "app/IniFile.h"
#include "data/Catalogue.h"
#include "engine/ProgramLocks.h"
#include "engine/SqliteDb.h"
#include "engine/TableFile.h"
#include "engine/TableFileReplacer.h"
#include "exchange/TBackupFile.h"
#include "exchange/TDataPort.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Converts UTF-8 literals, so the Slovak names and messages in the SQL and the expected output
// keep their accents.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Two installations, a and b, live in one temporary directory; both are initialised by vaxolctl.
// Only a gets data, and the tests move it to b through packages.
class DataPortTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The settings that vaxolctl writes then land inside the temporary directory, where
        // exportNumber() reads config/ZUB/Vaxol.conf.
        qputenv("XDG_CONFIG_HOME", m_dir.file("config").toUtf8());
        for (const char* name : {"a", "b"}) {
            const QString ini = this->ini(name);
            QDir().mkpath(QFileInfo(ini).absolutePath());
            IniFile(ini).writeString(s("Vaxol"), s("Obchodnik"), s("0"));
            // The installation needs its ini file and directory before init runs. SetUp stops at
            // the first failed step, because an assertion returns from SetUp.
            ASSERT_EQ(run({s("init"), db(name), s("--ini"), ini}).exitCode, 0);
            // The year and store given here match the 2024/STOCKS/1 path that stock() builds. The
            // movements below go into that directory.
            const ProcessResult r = run({s("reindex"), s("--ini"), ini, s("--year"), s("2024"), s("--store"), s("1")});
            ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        }
        // Installation a: two customers and three movements; b stays empty.
        SqliteDb(TableFile::resolve(db("a"), s("Zakazn.db")))
            .exec(s("INSERT INTO Zakazn (INTFIRMA, NAME) VALUES (1, 'Prvý'), (2, 'Druhý')"));
        // The three movements have prices 20, 7 and 30, which sum to the 57 that the all-data test
        // expects in b's Sumar after import.
        SqliteDb(TableFile::resolve(stock("a"), s("Pohyby.db")))
            .exec(s("INSERT INTO Pohyby (INTCIS, INTTOVAR, INTFIRMA, DATUM, MNOZSTVO, CENA, PROFIT, VAHA) VALUES "
                    "(1, 10, 1, '2024-03-01', 2, 20, 5, 2), (2, 11, 2, '2024-03-02', 1, 7, 1, 1), "
                    "(3, 10, 2, '2024-04-05', 3, 30, 6, 3)"));
    }

    QString ini(const char* name) const { return m_dir.file(s(name) + s("/Vaxol.ini")); }
    QString db(const char* name) const { return m_dir.file(s(name) + s("/db/")); }
    QString stock(const char* name) const { return db(name) + s("2024/STOCKS/1/"); }
    QString package() const { return m_dir.file("pkg.dat"); }

    // Each call starts the built vaxolctl as a separate process. port() passes the package kind
    // "all".
    static ProcessResult run(const QStringList& args) { return runProcess(builtProgram(s("vaxolctl")), args); }
    ProcessResult port(const char* command, const char* name, const QString& file) const
    {
        return run({s(command), s("all"), file, s("--ini"), ini(name)});
    }

    // The table file in the installation, in its table's directory.
    QString table(const char* name, const QString& file) const
    {
        // The catalogue decides where a table lives: stock-year tables go under stock(), every
        // other table under db().
        const bool stockYear = Catalogue::table(file).directory == DirectoryKind::StockYear;
        return TableFile::resolve(stockYear ? stock(name) : db(name), file);
    }

    // Every row of a table file, field by field, ordered by all its fields, as text.
    static std::string rows(const QString& path)
    {
        // The SQL table inside the file is looked up rather than assumed from the file name.
        SqliteDb db(path);
        const QString table = TableFile::innerTableName(db, path);
        // The column count comes from preparing SELECT *. Ordering by every column position, for
        // example "1,2,3" for three columns, makes the text independent of the order the rows are
        // stored in.
        const int fields = db.prepare(s("SELECT * FROM %1").arg(SqliteDb::quoteName(table))).columnCount();
        QStringList order;
        for (int i = 1; i <= fields; ++i)
            order << QString::number(i);
        SqlStatement q =
            db.prepare(s("SELECT * FROM %1 ORDER BY %2").arg(SqliteDb::quoteName(table), order.join(QLatin1Char(','))));
        QStringList lines;
        while (q.step()) {
            QStringList values;
            for (int i = 0; i < q.columnCount(); ++i)
                values << (q.isNull(i) ? s("<null>") : q.text(i));
            lines << values.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    // Compares every table of the kind in installation b with a's, row by row and field by
    // field. A table named in changes is compared with a's rows as the statements (run on a
    // copy of a's table) leave them: what the package kind does to that table.
    void expectSameTables(TDataPort::Kind kind, const QMap<QString, QString>& changes = {}) const
    {
        // Only the package's .db files are compared; the package's other files are skipped.
        for (const QString& name : TDataPort::packageFiles(kind)) {
            if (!name.endsWith(s(".db")))
                continue;
            QString expected = table("a", name);
            if (changes.contains(name)) {
                const QString copy = m_dir.file(s("expected/") + name);
                QDir().mkpath(QFileInfo(copy).absolutePath());
                // The old copy is removed first because QFile::copy does not overwrite an existing
                // file. Earlier calls in the same test may have left one at that path.
                QFile::remove(copy);
                EXPECT_TRUE(QFile::copy(expected, copy)) << name.toStdString();
                SqliteDb(copy).exec(changes.value(name));
                expected = copy;
            }
            EXPECT_EQ(rows(table("b", name)), rows(expected)) << name.toStdString();
        }
    }

    // What a group package does to a's tables, for a group of the given customers (an SQL list):
    // only their customers, movements and firms travel, goods without production costs, the
    // stock tables empty.
    static QMap<QString, QString> groupChanges(const char* customers)
    {
        // The changes zero PRICE and PRICE1 to PRICE12.
        QStringList prices{s("PRICE = 0")};
        for (int month = 1; month <= 12; ++month)
            prices << s("PRICE%1 = 0").arg(month);
        // arg() fills %2, so groupChanges("1") gives, for Zakazn, "DELETE FROM Zakazn WHERE
        // INTFIRMA IS NULL OR INTFIRMA NOT IN (1)". With "" the list is empty, NOT IN () holds for
        // every row, and each of these tables is emptied.
        const QString others = s(" IS NULL OR %2 NOT IN (") + s(customers) + s(")");
        return {{s("Zakazn.db"), s("DELETE FROM Zakazn WHERE INTFIRMA") + others.arg(s("INTFIRMA"))},
                {s("Pohyby.db"), s("DELETE FROM Pohyby WHERE INTFIRMA") + others.arg(s("INTFIRMA"))},
                {s("Firmy.db"), s("DELETE FROM Firmy WHERE IDCIS") + others.arg(s("IDCIS"))},
                {s("Tovary.db"), s("UPDATE Tovary SET ") + prices.join(s(", "))},
                {s("Zasoby.db"), s("DELETE FROM Zasoby")},
                {s("ZasSkup.db"), s("DELETE FROM ZasSkup")}};
    }

    // The installation's files, byte for byte (its exchange folder and the lock file aside).
    QMap<QString, QByteArray> files(const char* name) const
    {
        // Keys are paths relative to db(name), so two snapshots compare file by file. Hidden files
        // are included, and subdirectories such as the stock year's are walked.
        QMap<QString, QByteArray> all;
        QDirIterator it(db(name), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(db(name)).relativeFilePath(path);
            // TEMP/ and the lock file are left out because running vaxolctl may create or change
            // them even when it refuses a package.
            if (!relative.startsWith(s("TEMP/")) && QFileInfo(path).fileName() != ProgramLocks::lockFileName())
                all.insert(relative, readFile(path));
        }
        return all;
    }

    // Installation a's group data: customer 1 in group 3, customer 2 in group 4, their firms,
    // the code lists, goods with production costs, their groups, the stock and its groups.
    void fillGroupTables() const
    {
        // Cisel's DRUH 1 codes 3 and 4 are the customer groups; the DRUH 2 code 1 is a goods
        // group, which the refusal test relies on.
        SqliteDb(table("a", s("Zakskup.db"))).exec(s("INSERT INTO Zakskup (INTFIRMA, SKUPINA) VALUES (1, 3), (2, 4)"));
        SqliteDb(table("a", s("Firmy.db"))).exec(s("INSERT INTO Firmy (IDCIS, NAME) VALUES (1, 'F1'), (2, 'F2')"));
        SqliteDb(table("a", s("Cisel.db")))
            .exec(s("INSERT INTO Cisel (DRUH, KOD, NAZOV) VALUES (1, 3, 'Juh'), (1, 4, 'Sever'), (2, 1, 'Mliečne')"));
        // Goods 10 and 11 carry nonzero PRICE and month prices, so a group package that zeroes
        // them is visible.
        SqliteDb(table("a", s("Tovary.db")))
            .exec(s("INSERT INTO Tovary (REF, FULLNAME, PRICE, PRICE3, PRICE12, HMOTNOST) VALUES "
                    "(10, 'Mlieko', 5, 6, 7, 1), (11, 'Syr', 0, 0, 2.5, 0.2)"));
        SqliteDb(table("a", s("Tovskup.db")))
            .exec(s("INSERT INTO Tovskup (INTTOVAR, SKUPINA) VALUES (10, 1), (11, 1)"));
        SqliteDb(table("a", s("Skladpol.db")))
            .exec(s("INSERT INTO Skladpol (IDCIS, NAZOV, SHORTNAME, ZAUJEM) VALUES (1, 'Hlavný', 'H', 'A')"));
        SqliteDb(table("a", s("Zasoby.db")))
            .exec(s("INSERT INTO Zasoby (REF, FULLNAME, PRICE1) VALUES (10, 'Mlieko', 4)"));
        SqliteDb(table("a", s("ZasSkup.db"))).exec(s("INSERT INTO ZasSkup (INTTOVAR, SKUPINA) VALUES (10, 2)"));
    }

    // The registry's "Number" of the next all-data export (0 when absent).
    int exportNumber() const
    {
        // The key is searched for by its ending, so whatever group the export settings sit under,
        // the first key ending in "/Export/Number" is used.
        const QSettings registry(m_dir.file("config/ZUB/Vaxol.conf"), QSettings::IniFormat);
        for (const QString& key : registry.allKeys())
            if (key.endsWith(s("/Export/Number")))
                return registry.value(key).toInt();
        return 0;
    }

    TempDir m_dir;
};

// The exported file gets the .dat extension, the failed export keeps the number unchanged, and the
// import into b is compared table by table.
TEST_F(DataPortTest, AllDataRoundTripCarriesEveryTable)
{
    // After this single export the next number is 2.
    ProcessResult r = port("export", "a", m_dir.file("pkg.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    ASSERT_TRUE(QFileInfo::exists(package())) << "the extension becomes .dat";
    EXPECT_EQ(exportNumber(), 2);
    // "Number" advances only after the archive was written.
    r = port("export", "a", m_dir.file("missing/folder/pkg.dat"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("Export údajov neprebehol korektne !"))) << r.err.constData();
    EXPECT_EQ(exportNumber(), 2);
    // The names are taken before the import so that the import can be shown to add no file of its
    // own.
    const QStringList names = files("b").keys();
    r = port("import", "b", package());
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();

    expectSameTables(TDataPort::Kind::AllData);
    // The package's lower-case names replace the local tables, never land beside them.
    EXPECT_EQ(files("b").keys(), names);
    EXPECT_NE(rows(TableFile::resolve(stock("b"), s("Pohyby.db"))), "");
    // The summaries are rebuilt from the imported movements.
    EXPECT_EQ(
        SqliteDb(TableFile::resolve(stock("b"), s("Sumar.db"))).scalar(s("select sum(OBRAT) from Sumar")).toDouble(),
        57.0);
}

// a exports the group with customer 1 and b imports it. The export leaves a's movements unchanged,
// and only customer 1's rows reach b.
TEST_F(DataPortTest, GroupPackageCarriesTheGroupsCustomersWithoutCostsAndStock)
{
    fillGroupTables();
    // The movement file is kept byte for byte to show that the export's filtering leaves a's table
    // unchanged.
    const QByteArray movements = readFile(TableFile::resolve(stock("a"), s("Pohyby.db")));

    ProcessResult r = run({s("export"), s("group"), package(), s("--group"), s("3"), s("--ini"), ini("a")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(readFile(TableFile::resolve(stock("a"), s("Pohyby.db"))), movements) << "the local tables stay whole";
    EXPECT_NE(port("import", "b", package()).exitCode, 0) << "a group package is no all-data package";
    r = run({s("import"), s("group"), package(), s("--ini"), ini("b")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();

    const auto scalar = [](const QString& path, const char* statement) {
        return SqliteDb(path).scalar(s(statement)).toString();
    };
    EXPECT_EQ(scalar(TableFile::resolve(db("b"), s("Zakazn.db")), "SELECT group_concat(INTFIRMA) FROM Zakazn"), s("1"));
    EXPECT_EQ(scalar(TableFile::resolve(db("b"), s("Firmy.db")), "SELECT group_concat(IDCIS) FROM Firmy"), s("1"));
    // Both Zakskup rows arrive, while only customer 1's customers, firms and movements do.
    EXPECT_EQ(scalar(TableFile::resolve(db("b"), s("Zakskup.db")), "SELECT count(*) FROM Zakskup"), s("2"));
    EXPECT_EQ(
        scalar(TableFile::resolve(stock("b"), s("Pohyby.db")), "SELECT group_concat(DISTINCT INTFIRMA) FROM Pohyby"),
        s("1"));
    // The comparison result is 1 only when goods 10's PRICE 5 and PRICE3 6 both arrived as 0.
    EXPECT_EQ(
        scalar(TableFile::resolve(stock("b"), s("Tovary.db")), "SELECT PRICE + PRICE3 = 0 FROM Tovary WHERE REF = 10"),
        s("1"));
    EXPECT_EQ(scalar(TableFile::resolve(stock("b"), s("Zasoby.db")), "SELECT count(*) FROM Zasoby"), s("0"));
    expectSameTables(TDataPort::Kind::Group, groupChanges("1"));
    EXPECT_EQ(exportNumber(), 0) << "only all-data exports are numbered";
}

// A group whose only member row has no customer carries empty customer tables, while b's tables
// outside the group package keep their rows.
TEST_F(DataPortTest, GroupWithoutMembersCarriesEmptyCustomerTables)
{
    // Group 9 has no members; a movement without a customer belongs to no group.
    fillGroupTables();
    // Group 9 exists as a customer group code. Its only Zakskup row has a NULL customer, and the
    // new movement 4 has no customer, so neither belongs to any group.
    SqliteDb(table("a", s("Cisel.db"))).exec(s("INSERT INTO Cisel (DRUH, KOD, NAZOV) VALUES (1, 9, 'Prázdna')"));
    SqliteDb(table("a", s("Pohyby.db")))
        .exec(s("INSERT INTO Pohyby (INTCIS, INTTOVAR, DATUM, MNOZSTVO, CENA) VALUES (4, 11, '2024-05-01', 1, 9)"));
    SqliteDb(table("a", s("Zakskup.db"))).exec(s("INSERT INTO Zakskup (INTFIRMA, SKUPINA) VALUES (NULL, 9)"));
    // b has customers, movements and firms of its own, and visits and plans that the group
    // package leaves alone.
    SqliteDb(table("b", s("Zakazn.db"))).exec(s("INSERT INTO Zakazn (INTFIRMA, NAME) VALUES (5, 'Iný')"));
    SqliteDb(table("b", s("Pohyby.db")))
        .exec(s("INSERT INTO Pohyby (INTCIS, INTTOVAR, INTFIRMA, DATUM, MNOZSTVO, CENA) VALUES "
                "(7, 10, 5, '2024-02-01', 1, 4)"));
    SqliteDb(table("b", s("Firmy.db"))).exec(s("INSERT INTO Firmy (IDCIS, NAME) VALUES (5, 'F5')"));
    SqliteDb(table("b", s("Navstevy.db")))
        .exec(s("INSERT INTO Navstevy (INTFIRMA, INTCIS, DOVOD, CIEL) VALUES (5, 1, 'B', 'Cieľ')"));
    SqliteDb(table("b", s("Zakarty.db"))).exec(s("INSERT INTO Zakarty (INTFIRMA, OBCHNAM) VALUES (5, 'Iný')"));
    SqliteDb(table("b", s("Plan.db")))
        .exec(s("INSERT INTO Plan (INTFIRMA, INTZAKSK, INTTOVSK, MESIAC, OBRAT) VALUES (5, 0, 0, 1, 10), (0, 9, 0, 1, "
                "20)"));
    // Each all-data table that the group package does not carry is snapshotted in b, so the import
    // can be shown to leave it alone.
    const QStringList group = TDataPort::packageFiles(TDataPort::Kind::Group);
    QMap<QString, std::string> untouched;
    for (const QString& name : TDataPort::packageFiles(TDataPort::Kind::AllData))
        if (name.endsWith(s(".db")) && !group.contains(name))
            untouched.insert(name, rows(table("b", name)));

    ProcessResult r = run({s("export"), s("group"), package(), s("--group"), s("9"), s("--ini"), ini("a")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The package holds every table of the kind; the customers, movements and firms are empty.
    const QString restored = m_dir.file("restored");
    QDir().mkpath(restored);
    // The package is unpacked with TBackupFile to look at its contents directly, apart from any
    // import.
    TBackupFile archive;
    ASSERT_TRUE(archive.restore(package(), restored));
    const QStringList empty{s("Zakazn.db"), s("Pohyby.db"), s("Firmy.db"), s("Zasoby.db"), s("ZasSkup.db")};
    for (const QString& name : group) {
        const QString path = TableFileReplacer::localPath(restored, name);
        ASSERT_TRUE(QFileInfo(path).isFile()) << name.toStdString();
        // A table listed in empty must have no rows, and every other table of the group package
        // must have some.
        EXPECT_EQ(rows(path).empty(), empty.contains(name)) << name.toStdString();
    }

    r = run({s("import"), s("group"), package(), s("--ini"), ini("b")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // With the customer list "", every customer, movement and firm row is deleted from a's
    // expected copies, and b's own customer 5 rows must be gone too.
    expectSameTables(TDataPort::Kind::Group, groupChanges(""));
    for (auto it = untouched.cbegin(); it != untouched.cend(); ++it)
        EXPECT_EQ(rows(table("b", it.key())), it.value()) << it.key().toStdString();
    // The summaries follow the empty movements.
    EXPECT_EQ(rows(table("b", s("Sumar.db"))), "");
}

// A group package names an existing customer group; a goods group of the same code is none.
TEST_F(DataPortTest, GroupPackageOfNoCustomerGroupIsRefused)
{
    // Each case must fail with its message and leave no package file behind.
    fillGroupTables();
    const struct
    {
        QStringList group;
        const char* message;
    } cases[] = {{{}, "--group KOD"}, {{s("--group"), s("1")}, "Skupina zákazníkov 1 nie je v číselníku."}};
    for (const auto& c : cases) {
        const ProcessResult r = run(QStringList{s("export"), s("group"), package(), s("--ini"), ini("a")} + c.group);
        EXPECT_NE(r.exitCode, 0) << c.message;
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(s(c.message))) << r.err.constData();
        EXPECT_FALSE(QFileInfo::exists(package())) << c.message;
    }
}

// The analysis import keeps only a's rows of customers that b knows, and b's group plans.
TEST_F(DataPortTest, AnalysisKeepsKnownCustomersAndTheLocalGroupPlans)
{
    // a: visits and plans of customers 1 and 2 and a group plan; b knows customer 1 only and has
    // a visit, a customer plan and a group plan of its own.
    SqliteDb(TableFile::resolve(db("a"), s("Navstevy.db")))
        .exec(s("INSERT INTO Navstevy (INTFIRMA, INTCIS, DOVOD) VALUES (1, 1, 'A1'), (2, 1, 'A2')"));
    SqliteDb(TableFile::resolve(stock("a"), s("Plan.db")))
        .exec(s(
            "INSERT INTO Plan (INTFIRMA, INTZAKSK, INTTOVSK, MESIAC) VALUES (1, 0, 0, 1), (2, 0, 0, 1), (0, 7, 0, 1)"));
    // Topics and cards of both customers, with their memo fields.
    SqliteDb(table("a", s("Navstevy.db")))
        .exec(
            s("UPDATE Navstevy SET CIEL = 'Cieľ ' || INTFIRMA, VYSLEDOK = 'Dohoda', DATUM = '2024-03-0' || INTFIRMA"));
    SqliteDb(table("a", s("Jednania.db")))
        .exec(s("INSERT INTO Jednania (INTFIRMA, INTNAVSTEVA, INTCIS, TEMA, OBSAH) VALUES "
                "(1, 1, 1, 'Ceny', 'Zľava 5 %'), (1, 1, 2, 'Dodávky', NULL), (2, 1, 1, 'Ceny', 'Bez zľavy')"));
    SqliteDb(table("a", s("Zakarty.db")))
        .exec(s("INSERT INTO Zakarty (INTFIRMA, OBCHNAM, ODBOR, POTENCIAL) VALUES "
                "(1, 'Prvý obchod', 'Potraviny', 100), (2, 'Druhý obchod', 'Drogéria', 50)"));
    SqliteDb(table("b", s("Jednania.db")))
        .exec(s("INSERT INTO Jednania (INTFIRMA, INTNAVSTEVA, INTCIS, TEMA) VALUES (1, 5, 1, 'B')"));
    SqliteDb(table("b", s("Zakarty.db"))).exec(s("INSERT INTO Zakarty (INTFIRMA, OBCHNAM) VALUES (1, 'B')"));
    SqliteDb(TableFile::resolve(db("b"), s("Zakazn.db")))
        .exec(s("INSERT INTO Zakazn (INTFIRMA, NAME) VALUES (1, 'Prvý')"));
    SqliteDb(TableFile::resolve(db("b"), s("Navstevy.db")))
        .exec(s("INSERT INTO Navstevy (INTFIRMA, INTCIS, DOVOD) VALUES (1, 5, 'B')"));
    SqliteDb(TableFile::resolve(stock("b"), s("Plan.db")))
        .exec(s("INSERT INTO Plan (INTFIRMA, INTZAKSK, INTTOVSK, MESIAC) VALUES (0, 5, 0, 1), (1, 0, 0, 2)"));

    ProcessResult r = run({s("export"), s("analysis"), package(), s("--ini"), ini("a")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The import must be run with the package's own kind; the all-data import refuses an analysis
    // package.
    EXPECT_NE(port("import", "b", package()).exitCode, 0) << "an analysis package is no all-data package";
    r = run({s("import"), s("analysis"), package(), s("--ini"), ini("b")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();

    const auto select = [](const QString& path, const char* statement) {
        SqliteDb db(path);
        SqlStatement q = db.prepare(s(statement));
        QStringList lines;
        while (q.step())
            lines << q.text(0) + QLatin1Char('|') + q.text(1) + QLatin1Char('|') + q.text(2);
        return lines;
    };
    // b's own visit (1, 5) is replaced by a's visit of customer 1, and a's visit of the unknown
    // customer 2 is dropped.
    EXPECT_EQ(select(TableFile::resolve(db("b"), s("Navstevy.db")),
                     "SELECT INTFIRMA, INTCIS, DOVOD FROM Navstevy ORDER BY 1, 2"),
              QStringList{"1|1|A1"});
    // a's group plan (0, 7) and its customer 2 plan are dropped, and b's customer plan for month 2
    // is replaced by a's month 1 plan. b's group plan (0, 5) stays, giving "0|5|1" then "1|0|1".
    EXPECT_EQ(select(TableFile::resolve(stock("b"), s("Plan.db")),
                     "SELECT INTFIRMA, INTZAKSK, MESIAC FROM Plan ORDER BY 1, 2"),
              (QStringList{"0|5|1", "1|0|1"}));
    // Table by table: a's rows of the customer known here; the plan keeps b's group plan.
    const QString known = s("DELETE FROM %1 WHERE INTFIRMA <> 1");
    // a's group plan has INTFIRMA 0, so the delete removes it as well. Only b's group plan is
    // added back to the expected Plan.
    expectSameTables(TDataPort::Kind::Analysis,
                     {{s("Navstevy.db"), known.arg(s("Navstevy"))},
                      {s("Jednania.db"), known.arg(s("Jednania"))},
                      {s("Zakarty.db"), known.arg(s("Zakarty"))},
                      {s("Plan.db"), known.arg(s("Plan")) + s("; INSERT INTO Plan (INTFIRMA, INTZAKSK, INTTOVSK, "
                                                              "MESIAC) VALUES (0, 5, 0, 1)")}});
    EXPECT_EQ(exportNumber(), 0) << "only all-data exports are numbered";
}

// The package is built with TBackupFile directly, because the damaged topics table could not come
// from an export.
TEST_F(DataPortTest, AnalysisFailingHalfwayLeavesEveryLocalFileAsItWas)
{
    // The package's topics hold one key twice (their table lost its primary index): appending
    // them fails after the local visits were already replaced, and the visits come back.
    SqliteDb(table("a", s("Navstevy.db")))
        .exec(s("INSERT INTO Navstevy (INTFIRMA, INTCIS, DOVOD) VALUES (1, 1, 'A1'), (1, 2, 'A2')"));
    const QString topics = m_dir.file("twice/Jednania.db");
    QDir().mkpath(QFileInfo(topics).absolutePath());
    ASSERT_TRUE(QFile::copy(table("a", s("Jednania.db")), topics));
    // Without the index named primar, two topic rows with the key (1, 1, 1) can be stored in the
    // package's table.
    SqliteDb(topics).exec(s("DROP INDEX primar; INSERT INTO Jednania (INTFIRMA, INTNAVSTEVA, INTCIS, TEMA) VALUES "
                            "(1, 1, 1, 'Prvá'), (1, 1, 1, 'Druhá')"));
    // b must know customer 1; otherwise the duplicate topics would be filtered out and never
    // appended.
    SqliteDb(table("b", s("Zakazn.db"))).exec(s("INSERT INTO Zakazn (INTFIRMA, NAME) VALUES (1, 'Prvý')"));
    SqliteDb(table("b", s("Navstevy.db"))).exec(s("INSERT INTO Navstevy (INTFIRMA, INTCIS, DOVOD) VALUES (1, 5, 'B')"));
    SqliteDb(table("b", s("Plan.db")))
        .exec(s("INSERT INTO Plan (INTFIRMA, INTZAKSK, INTTOVSK, MESIAC) VALUES (1, 0, 0, 1), (0, 5, 0, 1)"));
    // The header is written with CRLF line endings and declares an analysis package for 2024. The
    // written file's path becomes the package's first entry.
    const QStringList list{m_dir.write("analysis/Export.ini", "[Vaxol EXPORT]\r\nTYP EXPORTU=ANALYZA\r\nROK=2024\r\n"),
                           table("a", s("Navstevy.db")), topics, table("a", s("Zakarty.db")), table("a", s("Plan.db"))};
    TBackupFile archive;
    ASSERT_TRUE(archive.backup(list, package()));
    const QMap<QString, QByteArray> before = files("b");

    const ProcessResult r = run({s("import"), s("analysis"), package(), s("--ini"), ini("b")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("Import údajov neprebehol korektne !"))) << r.err.constData();
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("UNIQUE"))) << "it failed while appending: " << r.err.constData();
    // The whole installation is compared byte for byte, so the visits replaced before the failure
    // must be back as they were.
    EXPECT_TRUE(files("b") == before);
}

// Every refused all-data package, and a package file that does not exist, must leave every file of
// b unchanged.
TEST_F(DataPortTest, RefusedPackagesLeaveEveryLocalFileAsItWas)
{
    const QString header = m_dir.file("header/Export.ini");
    // The damaged table is 5000 bytes of 'x'.
    const QString damaged = m_dir.write("bad/Pohyby.db", QByteArray(5000, 'x'));
    const QString foreign = m_dir.file("foreign/Pohyby.db");
    QDir().mkpath(QFileInfo(foreign).absolutePath());
    // The foreign table is a's customer table stored under the movements' file name.
    QFile::copy(TableFile::resolve(db("a"), s("Zakazn.db")), foreign);
    const QString good = s("[Vaxol EXPORT]\r\nTYP EXPORTU=ALLDATA\r\nROK=2024\r\nDATUM=1.1.2024\r\n");
    const struct
    {
        const char* name;
        QString header; // empty: none in the package
        QString pohyby; // the package's movements ("": left out)
        const char* message;
    } cases[] = {
        {"another kind", s("[Vaxol EXPORT]\r\nTYP EXPORTU=ANALYZA\r\nROK=2024\r\n"), stock("a") + s("Pohyby.db"),
         "Súbor nezodpovedá požadovanému typu importu. Import údajov neprebehol korektne !"},
        {"another year", s("[Vaxol EXPORT]\r\nTYP EXPORTU=ALLDATA\r\nROK=2023\r\n"), stock("a") + s("Pohyby.db"),
         "Súbor nezodpovedá požadovanému typu importu. Import údajov neprebehol korektne !"},
        {"no header", QString(), stock("a") + s("Pohyby.db"),
         "Chyba identifikácie súboru. Import údajov neprebehol korektne !"},
        {"a table missing", good, QString(), "chýba tabuľka Pohyby.db"},
        {"a damaged table", good, damaged, "Import údajov neprebehol korektne !"},
        {"a table of another structure", good, foreign, "nemá štruktúru tabuľky POHYBY"},
    };
    // The snapshot is taken once, so every case is checked against b as it was before any import.
    const QMap<QString, QByteArray> before = files("b");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList list;
        // The header file is removed for each case, so a case without a header finds none left
        // from the case before.
        QFile::remove(header);
        if (!c.header.isEmpty())
            list << m_dir.write("header/Export.ini", c.header.toUtf8());
        // Every all-data file is added from whichever of a's two directories holds it. Pohyby.db
        // comes from the case instead, or is left out.
        for (const QString& name : TDataPort::packageFiles(TDataPort::Kind::AllData)) {
            if (name == s("Pohyby.db")) {
                if (!c.pohyby.isEmpty())
                    list << c.pohyby;
            } else {
                for (const QString& dir : {db("a"), stock("a")})
                    if (QFileInfo::exists(dir + name))
                        list << dir + name;
            }
        }
        // The package is removed so that no earlier case's archive remains at that path.
        QFile::remove(package());
        TBackupFile archive;
        ASSERT_TRUE(archive.backup(list, package()));

        const ProcessResult r = port("import", "b", package());
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(s(c.message))) << r.err.constData();
        EXPECT_TRUE(files("b") == before);
    }
    // A package that does not exist fails the header check.
    const ProcessResult r = port("import", "b", m_dir.file("none.dat"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(s("Chyba identifikácie súboru."))) << r.err.constData();
    EXPECT_TRUE(files("b") == before);
}

} // namespace
