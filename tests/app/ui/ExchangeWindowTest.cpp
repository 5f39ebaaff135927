// The main window's "Export dát" and "Import dát": the dialogs around the data packages.
#include "ShellFixture.h"

#include "app/Aliases.h"
#include "app/Registry.h"
#include "controls/ChoiceBox.h"
#include "data/NewDatabase.h"
#include "data/TDM.h"
#include "engine/SqliteDb.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "exchange/GroupChoiceDialog.h"
#include "shell/TFMain.h"

#include <QAction>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>

namespace {

// UTF-8 conversion for the Slovak literals and the SQL text below.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class ExchangeWindowTest : public ShellFixture
{
protected:
    // Builds a main window over the installation ShellFixture prepared and creates its data
    // modules before any action is triggered. Messages are cleared so that later prompter checks
    // count only what the triggered actions show. Two Cisel rows with DRUH 1 and codes 3 and 4,
    // customer 1, and that customer's membership in group 3 are then written directly through
    // SQLite.
    void SetUp() override
    {
        main = std::make_unique<TFMain>(options());
        main->createDataModules();
        prompter.clear();
        SqliteDb(TableFile::resolve(databaseDir(), s("Cisel.db")))
            .exec(s("INSERT INTO Cisel (DRUH, KOD, NAZOV) VALUES (1, 3, 'Juh/Východ'), (1, 4, 'Sever')"));
        SqliteDb(TableFile::resolve(databaseDir(), s("Zakazn.db")))
            .exec(s("INSERT INTO Zakazn (INTFIRMA, NAME) VALUES (1, 'Prvý')"));
        SqliteDb(TableFile::resolve(databaseDir(), s("Zakskup.db")))
            .exec(s("INSERT INTO Zakskup (INTFIRMA, SKUPINA) VALUES (1, 3)"));
    }

    // Looks the action up by its object name. A missing or disabled action records a fatal failure
    // and returns from this helper without triggering, but the calling test keeps running.
    void trigger(const char* name)
    {
        QAction* action = main->findChild<QAction*>(s(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }

    // The installation's files, byte for byte (the exchange folder and lock files aside).
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> all;
        // Walks every file below the database folder recursively and keys it by its path relative
        // to that folder. Two snapshots therefore compare equal only if the same files hold the
        // same bytes.
        QDirIterator it(databaseDir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = QDir(databaseDir()).relativeFilePath(file);
            // The TEMP/ subtree and dot-files are left out, so writes there do not count as a
            // change to the installation.
            if (!relative.startsWith(s("TEMP/")) && !it.fileName().startsWith(QLatin1Char('.')))
                all.insert(relative, testsupport::readFile(file));
        }
        return all;
    }

    // The rows of a table file the statement selects, its fields joined by "|", a row a line.
    static std::string select(const QString& dir, const char* file, const char* statement)
    {
        // Every column of each row is read as text, in the order the statement returns the rows;
        // for example, the row (1, 1, 'Ponuka', 'Zmluva') becomes 1|1|Ponuka|Zmluva, and rows are
        // separated by newlines.
        SqliteDb db(TableFile::resolve(dir, s(file)));
        SqlStatement q = db.prepare(s(statement));
        QStringList lines;
        while (q.step()) {
            QStringList fields;
            for (int i = 0; i < q.columnCount(); ++i)
                fields << q.text(i);
            lines << fields.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    std::unique_ptr<TFMain> main;
};

TEST_F(ExchangeWindowTest, AllDataExportsProposeTheNextNumberInTheLastFolder)
{
    const QString first = path(s("out/balik.dat"));
    QDir().mkpath(QFileInfo(first).absolutePath());
    // Only one answer is scripted, so the later dialogs in this test have none and count as
    // cancelled.
    chooser.answerNext(first);
    trigger("MM_ExportVsetky");
    ASSERT_EQ(chooser.requests().size(), 1);
    const FileChooser::Request& request = chooser.requests().first();
    // The request must be a save dialog with the .dat filter and suffix; the filter is written in
    // the description|pattern form.
    EXPECT_EQ(request.kind, FileChooser::Kind::Save);
    EXPECT_EQ(request.fileName, s("Vaxol1"));
    EXPECT_EQ(request.filter, s("Export súbory|*.dat"));
    EXPECT_EQ(request.defaultSuffix, s("dat"));
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(progress.captions.last(), s("Export dátových súborov"));
    // The main data module was made again.
    EXPECT_NE(main->dataModule(), nullptr);

    // The next one proposes "Vaxol2" in the folder of the first; a cancelled dialog exports
    // nothing and keeps the number.
    trigger("MM_ExportVsetky");
    ASSERT_EQ(chooser.requests().size(), 2);
    EXPECT_EQ(chooser.requests()[1].fileName, s("Vaxol2"));
    EXPECT_EQ(QDir(chooser.requests()[1].directory).absolutePath(), QFileInfo(first).absolutePath());
    EXPECT_NE(main->dataModule(), nullptr);
    trigger("MM_ExportVsetky");
    EXPECT_EQ(chooser.requests()[2].fileName, s("Vaxol2"));
}

TEST_F(ExchangeWindowTest, GroupExportAsksForTheGroup)
{
    // Storno, and OK without a group, export nothing.
    onNextDialog<GroupChoiceDialog>([](GroupChoiceDialog& dialog) { dialog.cancelButton()->click(); });
    // Each onNextDialog handler fires for one dialog only, so every trigger here is preceded by
    // its own handler.
    trigger("MM_ExportSkupina");
    onNextDialog<GroupChoiceDialog>([](GroupChoiceDialog& dialog) { dialog.okButton()->click(); });
    trigger("MM_ExportSkupina");
    // Neither the cancelled dialog nor OK without a group reaches the file chooser, so no request
    // is recorded.
    EXPECT_TRUE(chooser.requests().isEmpty());

    QStringList offered;
    onNextDialog<GroupChoiceDialog>([&offered](GroupChoiceDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), s("Export údajov skupiny zákazníkov"));
        for (int i = 0; i < dialog.groupChoice()->count(); ++i)
            offered << dialog.groupChoice()->itemText(i);
        dialog.groupChoice()->setKey(3);
        dialog.okButton()->click();
    });
    const QString file = path(s("skupina.dat"));
    chooser.answerNext(file);
    trigger("MM_ExportSkupina");
    // The drop-down lists an empty entry first, then the two seeded group names in code order, so
    // key 3 picks Juh/Východ.
    EXPECT_EQ(offered, QStringList({QString(), s("Juh/Východ"), s("Sever")}));
    ASSERT_EQ(chooser.requests().size(), 1);
    // The group's name is the proposed file name (a separator names no folder).
    EXPECT_EQ(chooser.requests().first().fileName, s("Juh_Východ"));
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_NE(main->dataModule(), nullptr);
}

TEST_F(ExchangeWindowTest, ImportRefusesAnotherKindAndTakesItsOwn)
{
    // An all-data package is made first; both imports below are fed this same package.
    const QString package = path(s("vsetko.dat"));
    chooser.answerNext(package);
    trigger("MM_ExportVsetky");
    ASSERT_TRUE(QFileInfo(package).isFile());

    // An all-data package through the group import: the header check's box, nothing changed.
    const QMap<QString, QByteArray> before = files();
    chooser.answerNext(package);
    trigger("MM_ImportSkupina");
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().caption, s("Import údajov"));
    EXPECT_EQ(prompter.shown().first().text,
              s("Súbor nezodpovedá požadovanému typu importu. Import údajov neprebehol korektne !"));
    EXPECT_TRUE(files() == before);
    EXPECT_NE(main->dataModule(), nullptr);

    // The all-data import takes it, starting in the folder of the last import; a cancelled
    // dialog imports nothing.
    prompter.clear();
    chooser.answerNext(package);
    trigger("MM_ImportVsetky");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(chooser.requests().last().kind, FileChooser::Kind::Open);
    EXPECT_EQ(chooser.requests().last().filter, s("Export súbory|*.dat"));
    EXPECT_TRUE(progress.captions.contains(s("Import dátových súborov")));
    // Triggered only to read the starting folder of its dialog, which must be the folder of the
    // all-data import. No answer is scripted, so nothing is imported.
    trigger("MM_ImportAnalyza");
    EXPECT_EQ(QDir(chooser.requests().last().directory).absolutePath(), QFileInfo(package).absolutePath());
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_NE(main->dataModule(), nullptr);
    // The customer table still holds one record after the all-data import, so importing the
    // installation's own package did not duplicate customer 1.
    EXPECT_EQ(main->dataModule()->zakazn().recordCount(), 1);
}

TEST_F(ExchangeWindowTest, AnalysisTravelsToTheKnownCustomersOfAnotherInstallation)
{
    // Here: visits, topics, cards and plans of customer 1 and of customer 2, and a group plan.
    const QString stock = main->app().getStockPath();
    SqliteDb(TableFile::resolve(databaseDir(), s("Zakazn.db")))
        .exec(s("INSERT INTO Zakazn (INTFIRMA, NAME) VALUES (2, 'Druhý')"));
    SqliteDb(TableFile::resolve(databaseDir(), s("Navstevy.db")))
        .exec(s("INSERT INTO Navstevy (INTFIRMA, INTCIS, DOVOD, CIEL) VALUES (1, 1, 'Ponuka', 'Zmluva'), "
                "(2, 1, 'Reklamácia', NULL)"));
    SqliteDb(TableFile::resolve(databaseDir(), s("Jednania.db")))
        .exec(s(
            "INSERT INTO Jednania (INTFIRMA, INTNAVSTEVA, INTCIS, TEMA) VALUES (1, 1, 1, 'Ceny'), (2, 1, 1, 'Tovar')"));
    SqliteDb(TableFile::resolve(databaseDir(), s("Zakarty.db")))
        .exec(s("INSERT INTO Zakarty (INTFIRMA, OBCHNAM) VALUES (1, 'Obchod 1'), (2, 'Obchod 2')"));
    // The plan rows are customer 1 (turnover 100), customer 2 (200) and a group row with INTFIRMA
    // 0 and INTZAKSK 3 (300). Of these, only customer 1's row reaches the other installation.
    SqliteDb(TableFile::resolve(stock, s("Plan.db")))
        .exec(s("INSERT INTO Plan (INTFIRMA, INTZAKSK, INTTOVSK, MESIAC, OBRAT) VALUES (1, 0, 0, 1, 100), "
                "(2, 0, 0, 1, 200), (0, 3, 0, 1, 300)"));

    const QString package = path(s("out/navstevy.dat"));
    QDir().mkpath(QFileInfo(package).absolutePath());
    chooser.answerNext(package);
    trigger("MM_ExportAnalyza");
    ASSERT_EQ(chooser.requests().size(), 1);
    EXPECT_EQ(chooser.requests().first().fileName, s("Navstevy"));
    EXPECT_TRUE(QFileInfo(package).isFile());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(progress.captions.last(), s("Export návštev"));
    // The first window is destroyed before the second installation is set up, so the next one is
    // built only after the ini points at Druha.
    main.reset();

    // The other installation knows customer 1 only and has a visit, a card and a group plan of
    // its own.
    const QString other = path(s("druha/"));
    // A second database is created in its own folder, registered as the alias Druha, made the
    // ini's current database and opened at 2024, store 01, all before the new window is built; the
    // assertion after it confirms that the window uses it.
    NewDatabase::create(other);
    Aliases(aliasFile()).setPath(s("Druha"), other);
    writeIni(s("[System]\nDatabase=Druha\n[Druha]\nYear=2024\nStockID=01\nObchodnik=0\n"));
    makeApp()->openYear(s("Druha"), s("2024"), s("01"));
    main = std::make_unique<TFMain>(options());
    main->createDataModules();
    ASSERT_EQ(main->app().databaseName(), s("Druha"));
    const QString otherStock = main->app().getStockPath();
    SqliteDb(TableFile::resolve(other, s("Zakazn.db")))
        .exec(s("INSERT INTO Zakazn (INTFIRMA, NAME) VALUES (1, 'Prvý')"));
    SqliteDb(TableFile::resolve(other, s("Navstevy.db")))
        .exec(s("INSERT INTO Navstevy (INTFIRMA, INTCIS, DOVOD) VALUES (1, 7, 'Stará')"));
    SqliteDb(TableFile::resolve(other, s("Zakarty.db")))
        .exec(s("INSERT INTO Zakarty (INTFIRMA, OBCHNAM) VALUES (1, 'Starý obchod')"));
    // This installation's own group plan (group 5, month 2, turnover 50) must survive the import.
    SqliteDb(TableFile::resolve(otherStock, s("Plan.db")))
        .exec(s("INSERT INTO Plan (INTFIRMA, INTZAKSK, INTTOVSK, MESIAC, OBRAT) VALUES (0, 5, 0, 2, 50)"));
    // Messages and progress left from the export are cleared, so the checks below see only the
    // import's.
    prompter.clear();
    progress.captions.clear();
    progress.texts.clear();

    chooser.answerNext(package);
    trigger("MM_ImportAnalyza");
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(chooser.requests().last().kind, FileChooser::Kind::Open);
    EXPECT_TRUE(progress.captions.contains(s("Import dátových súborov")));
    EXPECT_TRUE(progress.texts.contains(s("Aktualizujem analýzu zákazníkov.")));
    // The import stores its folder in the registry under the application's import key as the value
    // Adresar, and it must be the package's folder.
    EXPECT_EQ(QDir(Registry::value(main->app().getImportKey(), s("Adresar")).toString()).absolutePath(),
              QFileInfo(package).absolutePath());
    EXPECT_NE(main->dataModule(), nullptr);

    // Customer 1's rows replace the local ones, customer 2's stay out, the group plans are each
    // installation's own.
    EXPECT_EQ(select(other, "Navstevy.db", "SELECT INTFIRMA, INTCIS, DOVOD, CIEL FROM Navstevy"), "1|1|Ponuka|Zmluva");
    EXPECT_EQ(select(other, "Jednania.db", "SELECT INTFIRMA, INTNAVSTEVA, INTCIS, TEMA FROM Jednania"), "1|1|1|Ceny");
    EXPECT_EQ(select(other, "Zakarty.db", "SELECT INTFIRMA, OBCHNAM FROM Zakarty"), "1|Obchod 1");
    // Ordered by customer then group, this installation's group plan 0|5 comes first and customer
    // 1's row 1|0 second; the package's group 3 plan is absent.
    EXPECT_EQ(
        select(otherStock, "Plan.db", "SELECT INTFIRMA, INTZAKSK, MESIAC, OBRAT FROM Plan ORDER BY INTFIRMA, INTZAKSK"),
        "0|5|2|50\n1|0|1|100");
    // Customer 2 is not added to the customer table; only the known customer 1 remains.
    EXPECT_EQ(select(other, "Zakazn.db", "SELECT INTFIRMA FROM Zakazn"), "1");
}

} // namespace
