/*
 * Builds the TFMain main window over the fixture's installation and checks how its menu and
 * toolbar actions follow open child windows, the detail or summary mode, the installation kind and
 * the tables present in the store. Child windows come from per-kind view factories, which tests
 * replace with plain labels so the window bookkeeping can be checked without the real browsers.
 * Other tests cover the start-up choice of database and year, locks held by another process, and
 * year-wide commands with their confirmation prompts. Further tests cover closing and saving
 * settings, the status bar, and printing a report to a PDF that external tools then inspect.
 * Actions and menus are looked up by object name.
 */
#include "LockHolder.h"
#include "ShellFixture.h"

#include "app/Aliases.h"
#include "app/IniFile.h"
#include "controls/ReportPrinter.h"
#include "data/NewDatabase.h"
#include "data/TDM.h"
#include "engine/ProgramLocks.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "reports/SummaryReports.h"
#include "shell/TFMain.h"
#include "shell/TFOpen.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

using Window = TRukApplication::Window;

namespace {

// The warning expected when the store lacks both mode tables; compared by exact text.
const QString kMissingTables = QStringLiteral("Chýbajú dátové tabuľky !");

// A view standing in for the turnover window: titled after the mode it was made in.
QWidget* makeTurnoverView(TFMain& main, int* made)
{
    // Counts calls so a test can tell whether a second trigger reused the open window or made a
    // new one.
    ++*made;
    auto* view = new QLabel;
    // The title is fixed when the view is made, so a later mode switch does not change it;
    // OneWindowPerKindMadeInTheModeOfItsCreation relies on this.
    view->setWindowTitle(main.app().detailMode() ? QStringLiteral("Evidencia obratov")
                                                 : QStringLiteral("Mesačné obraty"));
    return view;
}

// A view whose user keeps it open when asked to close (unsaved changes, Cancel).
class KeepOpenView : public QLabel
{
protected:
    // Ignoring the event makes a close request on this view fail; the closing test uses it to keep
    // the program running.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

void closeChild(QMdiSubWindow* child)
{
    child->close();
    // Pending deferred deletions are delivered at once, so a window deleted after closing is gone
    // from the MDI list before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TFMainTest : public ShellFixture
{
protected:
    std::unique_ptr<TFMain> makeMain() { return std::make_unique<TFMain>(options()); }

    static QAction* action(const TFMain& main, const char* name)
    {
        // When no action has this object name, a failure is recorded with the name and null is
        // returned.
        auto* found = main.findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QAction* menu(const TFMain& main, const char* name)
    {
        auto* found = main.findChild<QMenu*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        // Menus are checked through their menu action, whose visibility and enabled state stand
        // for the menu's entry in the menu bar.
        return found->menuAction();
    }
};

TEST_F(TFMainTest, MenuStateFollowsTheOpenChildWindows)
{
    auto main = makeMain();
    int made = 0;
    main->setViewFactory(Window::Turnover, [&made](TFMain& m) { return makeTurnoverView(m, &made); });
    // Commands acting on the whole year, expected enabled only while no child window is open.
    const QList<QAction*> yearWide = {menu(*main, "MM_Prenos"), action(*main, "MM_SpracovanieRoka"),
                                      action(*main, "MM_Indexacia"), menu(*main, "MM_Export"),
                                      menu(*main, "MM_Import")};
    const QList<QAction*> windowCommands = {action(*main, "MM_Kaskada"), action(*main, "MM_Dlazdice"),
                                            action(*main, "MM_Minimalizuj"), action(*main, "MM_ZavriVsetky")};
    // The state expected whenever no child is open; the argument labels the failure with the
    // moment checked.
    auto expectNoChild = [&](const char* when) {
        EXPECT_TRUE(menu(*main, "MM_Prehlady")->isVisible()) << when;
        for (QAction* a : yearWide)
            EXPECT_TRUE(a->isEnabled()) << when << " " << a->text().toStdString();
        for (QAction* a : windowCommands)
            EXPECT_FALSE(a->isEnabled()) << when << " " << a->text().toStdString();
    };
    expectNoChild("at start");

    // Opening a child hides the overview menu, disables the year-wide commands and enables the
    // window-arrangement commands.
    action(*main, "MM_Obraty")->trigger();
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(menu(*main, "MM_Prehlady")->isVisible());
    for (QAction* a : yearWide)
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    for (QAction* a : windowCommands)
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();

    closeChild(main->mdiArea()->subWindowList().first());
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    expectNoChild("after closing the last child");
    // The transfers are year-wide commands: their menu is offered only without children.
    EXPECT_TRUE(action(*main, "MM_ZoSkladu")->isEnabled());
    EXPECT_TRUE(action(*main, "MM_Prenos")->isEnabled());
}

TEST_F(TFMainTest, OneWindowPerKindMadeInTheModeOfItsCreation)
{
    auto main = makeMain();
    int made = 0;
    main->setViewFactory(Window::Turnover, [&made](TFMain& m) { return makeTurnoverView(m, &made); });
    // Switching to the detail mode first, so the first view is titled for that mode.
    main->findChild<QAction*>(QStringLiteral("MM_Podrobne"))->trigger();
    ASSERT_TRUE(main->app().detailMode());

    action(*main, "MM_Obraty")->trigger();
    QMdiSubWindow* first = main->mdiArea()->subWindowList().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(main->app().isWindowOpen(Window::Turnover));
    // Both the toolbar action and the menu command reuse the open window of the same kind, so made
    // stays at 1.
    action(*main, "SB_Obraty")->trigger();
    action(*main, "MM_Obraty")->trigger();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Evidencia obratov"));
    // The child window is expected maximized.
    EXPECT_TRUE(first->isMaximized());

    // After closing, the kind is no longer open, so the next trigger calls the factory again under
    // the monthly mode: made becomes 2 and the title changes.
    closeChild(first);
    EXPECT_FALSE(main->app().isWindowOpen(Window::Turnover));
    action(*main, "MM_Sumarne")->trigger();
    EXPECT_FALSE(main->app().detailMode());
    action(*main, "MM_Obraty")->trigger();
    EXPECT_EQ(made, 2);
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->mdiArea()->subWindowList().first()->windowTitle(), QStringLiteral("Mesačné obraty"));
}

TEST_F(TFMainTest, CommandsOfWindowsWithoutAFactoryStayVisibleAndDisabled)
{
    auto main = makeMain();
    const struct
    {
        Window kind;
        const char* command;
    } views[] = {{Window::Summarisation, "MM_Sumarizacia"},
                 {Window::Goods, "MM_Tovary"},
                 {Window::Stock, "MM_Zasoby"},
                 {Window::Customers, "MM_Zakaznici"},
                 {Window::Planning, "MM_Planovanie"},
                 {Window::CodeLists, "MM_Ciselniky"}};
    for (const auto& view : views) {
        // An empty factory leaves the command visible but disabled; installing one enables it at
        // once, without rebuilding the main window.
        main->setViewFactory(view.kind, {});
        EXPECT_TRUE(action(*main, view.command)->isVisible()) << view.command;
        EXPECT_FALSE(action(*main, view.command)->isEnabled()) << view.command;
        main->setViewFactory(view.kind, [](TFMain&) { return new QLabel; });
        EXPECT_TRUE(action(*main, view.command)->isEnabled()) << view.command;
    }
    // The toolbar action follows the same factory as its menu command.
    EXPECT_TRUE(action(*main, "SB_Tovary")->isEnabled());
    // A window that exists for the monthly mode only is disabled in the daily mode (the empty
    // factory first removes those of both modes).
    main->setViewFactory(Window::Turnover, {});
    main->setViewFactory(
        Window::Turnover, [](TFMain&) { return new QLabel; }, [&main] { return !main->app().detailMode(); });
    action(*main, "MM_Podrobne")->trigger();
    ASSERT_TRUE(main->app().detailMode());
    EXPECT_FALSE(action(*main, "MM_Obraty")->isEnabled());
    EXPECT_FALSE(action(*main, "SB_Obraty")->isEnabled());
    action(*main, "MM_Sumarne")->trigger();
    ASSERT_FALSE(main->app().detailMode());
    EXPECT_TRUE(action(*main, "MM_Obraty")->isEnabled());
}

// "Obraty" opens the turnover browser of the mode: the daily one over the movements in the daily
// mode, the monthly one over the summaries otherwise.
TEST_F(TFMainTest, TurnoverBrowserOfEachMode)
{
    auto main = makeMain();
    // Both modes are tried on one main window; each pass closes its child, so value(0) in the next
    // pass is the new window.
    for (const bool daily : {true, false}) {
        action(*main, daily ? "MM_Podrobne" : "MM_Sumarne")->trigger();
        ASSERT_EQ(main->app().detailMode(), daily);
        EXPECT_TRUE(action(*main, "MM_Obraty")->isEnabled());
        EXPECT_TRUE(action(*main, "SB_Obraty")->isEnabled());
        action(*main, "MM_Obraty")->trigger();
        QMdiSubWindow* child = main->mdiArea()->subWindowList().value(0);
        // On failure, the number of messages shown hints that opening was refused with a prompt.
        ASSERT_NE(child, nullptr) << prompter.shown().size();
        // No factory is set here, so the real browser classes are compared by their meta-object
        // class names.
        EXPECT_EQ(child->widget()->metaObject()->className(), QString(daily ? "TFObraty" : "TFSObraty"));
        EXPECT_EQ(child->windowTitle(), daily ? QStringLiteral("Evidencia obratov") : QStringLiteral("Mesačné obraty"));
        closeChild(child);
    }
}

TEST_F(TFMainTest, InstallationKindHidesAndDisablesCommands)
{
    // The flags in this configuration make the window hide these commands, even though factories
    // exist for the turnover and stock windows.
    writeIni(QStringLiteral("[Vaxol]\nYear=2024\nStockID=01\nObchodnik=1\nLenZasoby=1\n"));
    auto main = makeMain();
    for (TRukApplication::Window kind : {Window::Turnover, Window::Stock})
        main->setViewFactory(kind, [](TFMain&) { return new QLabel; });
    for (const char* name :
         {"MM_Obraty", "MM_Zasoby", "MM_Prenos", "MM_SpracovanieRoka", "MM_Adresare", "MM_Podrobne", "MM_Sumarne"})
        EXPECT_FALSE(action(*main, name)->isVisible()) << name;
    // For the hidden commands the toolbar actions are checked as disabled.
    EXPECT_FALSE(action(*main, "SB_Obraty")->isEnabled());
    EXPECT_FALSE(action(*main, "SB_Zasoby")->isEnabled());
    EXPECT_TRUE(action(*main, "MM_VolbaRoka")->isVisible());
}

TEST_F(TFMainTest, TableCheckRestrictsTheModeToTheTablesPresent)
{
    // Each case gives the configured Detail value, the tables removed from the store, the expected
    // mode, whether both mode items can be chosen, and whether the missing-tables warning appears;
    // for example Detail=NO without Sumar.db forces the daily mode and locks both items.
    const struct
    {
        const char* detail;
        QStringList removed;
        bool daily;
        bool itemsEnabled;
        bool warned;
    } cases[] = {
        {"NO", {}, false, true, false},
        {"YES", {}, true, true, false},
        {"NO", {QStringLiteral("Sumar.db")}, true, false, false},
        {"YES", {QStringLiteral("Pohyby.db")}, false, false, false},
        {"NO", {QStringLiteral("Pohyby.db"), QStringLiteral("Sumar.db")}, true, false, true},
    };
    const QString store = databaseDir() + QStringLiteral("2024/STOCKS/01/");
    for (const auto& c : cases) {
        const std::string label = std::string(c.detail) + " without " + c.removed.join(',').toStdString();
        // The store is rebuilt for each case and removed after it, so one case's deletions do not
        // reach the next.
        prepareStore(QStringLiteral("2024"), QStringLiteral("01"));
        writeIni(QStringLiteral("[Vaxol]\nYear=2024\nStockID=01\nObchodnik=0\nDetail=%1\n").arg(c.detail));
        for (const QString& file : c.removed)
            QFile::remove(store + file);
        // Cleared just before the window is built, so only this case's start-up messages are
        // counted.
        prompter.clear();
        auto main = makeMain();
        EXPECT_EQ(main->app().detailMode(), c.daily) << label;
        EXPECT_EQ(action(*main, "MM_Podrobne")->isChecked(), c.daily) << label;
        EXPECT_EQ(action(*main, "MM_Sumarne")->isChecked(), !c.daily) << label;
        EXPECT_EQ(action(*main, "MM_Podrobne")->isEnabled(), c.itemsEnabled) << label;
        EXPECT_EQ(action(*main, "MM_Sumarne")->isEnabled(), c.itemsEnabled) << label;
        EXPECT_EQ(prompter.texts().contains(kMissingTables), c.warned) << label;
        EXPECT_EQ(main->windowTitle(), QStringLiteral("Skladový informačný monitor za rok 2024 a sklad 01")) << label;
        // The window is destroyed before the store folder it was built over is removed.
        main.reset();
        QDir(store).removeRecursively();
    }
}

TEST_F(TFMainTest, ModeItemsAreAlwaysOpposite)
{
    auto main = makeMain();
    QAction* daily = action(*main, "MM_Podrobne");
    QAction* monthly = action(*main, "MM_Sumarne");
    ASSERT_FALSE(main->app().detailMode());
    // Triggering the already-checked item again must not uncheck it: the two items always stay an
    // exclusive pair.
    for (QAction* chosen : {daily, daily, monthly, monthly}) {
        chosen->trigger();
        EXPECT_NE(daily->isChecked(), monthly->isChecked());
        EXPECT_EQ(main->app().detailMode(), daily->isChecked());
    }
}

TEST_F(TFMainTest, ModeFollowsTheConfigurationOfTheChosenDatabase)
{
    const QString other = path(QStringLiteral("db2/"));
    NewDatabase::create(other);
    Aliases(aliasFile()).setPath(QStringLiteral("Druha"), other);
    // The two sections have opposite Detail values, so the mode must come from the section of the
    // database chosen later, not stay as it was at start-up.
    writeIni(QStringLiteral("[Vaxol]\nYear=2024\nStockID=01\nObchodnik=0\nDetail=NO\n"
                            "[Druha]\nYear=2024\nStockID=01\nObchodnik=0\nDetail=YES\n"));
    auto main = makeMain();
    ASSERT_FALSE(action(*main, "MM_Podrobne")->isChecked());

    // Registered before the trigger, because the year-choice command opens TFOpen and waits for
    // it.
    onNextDialog<TFOpen>([](TFOpen& dialog) {
        dialog.databaseCombo()->setCurrentIndex(dialog.databaseCombo()->findText(QStringLiteral("Druha")));
        dialog.okButton()->click();
    });
    action(*main, "MM_VolbaRoka")->trigger();

    ASSERT_EQ(main->app().databaseName(), QStringLiteral("Druha"));
    EXPECT_TRUE(main->app().detailMode());
    EXPECT_TRUE(action(*main, "MM_Podrobne")->isChecked());
    EXPECT_FALSE(action(*main, "MM_Sumarne")->isChecked());
}

TEST_F(TFMainTest, CancelledStartUpSelectionLeavesTheYearEmpty)
{
    // With this configuration the main window shows TFOpen while it is being constructed, so the
    // handler must be registered before makeMain.
    writeIni(QStringLiteral("[Vaxol]\nYear=2031\nStockID=07\nObchodnik=0\n"));
    bool okEnabled = true;
    onNextDialog<TFOpen>([&okEnabled](TFOpen& dialog) {
        // The OK button is expected disabled as the dialog first appears.
        okEnabled = dialog.okButton()->isEnabled();
        dialog.reject();
    });
    auto main = makeMain();
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(main->app().year().isEmpty());
    // A cancelled selection leaves the year empty, which shows as two spaces in the title.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Skladový informačný monitor za rok  a sklad 07"));
    EXPECT_TRUE(prompter.texts().contains(kMissingTables));
}

TEST_F(TFMainTest, StartUpSelectionCreatesTheChosenYear)
{
    writeIni(QStringLiteral("[Vaxol]\nYear=2031\nStockID=07\nObchodnik=0\n"));
    onNextDialog<TFOpen>([](TFOpen& dialog) {
        // Changing the year enables OK; accepting creates that year's store under the name ziadny,
        // as the next checks show.
        dialog.yearSpin()->setValue(2032);
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        dialog.okButton()->click();
    });
    auto main = makeMain();
    EXPECT_EQ(main->app().year(), QStringLiteral("2032"));
    EXPECT_TRUE(QFileInfo::exists(databaseDir() + QStringLiteral("2032/STOCKS/ziadny/Pohyby.db")));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Skladový informačný monitor za rok 2032 a sklad ziadny"));
    EXPECT_FALSE(prompter.texts().contains(kMissingTables));
}

TEST_F(TFMainTest, StartWithoutTheDatabaseCreatesTheDefaultOne)
{
    QTemporaryDir data;
    // XDG_DATA_HOME decides where the default database is created; it is unset again right after
    // construction.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // Without this alias the configured database does not exist, which leads to creating the
    // default one.
    Aliases(aliasFile()).remove(QStringLiteral("Vaxol"));
    writeIni(QStringLiteral("[Vaxol]\nYear=2024\nStockID=01\nObchodnik=0\n"));
    onNextDialog<TFOpen>([](TFOpen& dialog) { dialog.accept(); });
    auto main = makeMain();
    qunsetenv("XDG_DATA_HOME");

    const QString created = data.path() + QStringLiteral("/ZUB/Vaxol/Vaxol/");
    EXPECT_EQ(main->app().databasePath(), created);
    // The alias is found with a lower-case name as well.
    EXPECT_EQ(Aliases(aliasFile()).path(QStringLiteral("vaxol")), created);
    EXPECT_TRUE(QFileInfo::exists(created + QStringLiteral("Cisel.db")));
    // The new database has no store yet: the start-up selection made "ziadny".
    EXPECT_TRUE(QFileInfo::exists(created + QStringLiteral("2024/STOCKS/ziadny/Pohyby.db")));
    const QString told = prompter.texts().join('\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Databáza Vaxol neexistuje"))) << told.toStdString();
    // The message shows the path with native separators and without the trailing slash.
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(data.path() + QStringLiteral("/ZUB/Vaxol/Vaxol"))));
}

TEST_F(TFMainTest, MissingConfiguredDatabaseFallsBackToTheDefaultOne)
{
    // The configuration names a database with no alias; the window falls back to the default
    // database and says so.
    writeIni(QStringLiteral("[System]\nDatabase=Druha\n[Vaxol]\nYear=2024\nStockID=01\nObchodnik=0\n"));
    auto main = makeMain();
    EXPECT_EQ(main->app().databaseName(), QStringLiteral("Vaxol"));
    EXPECT_EQ(main->app().databasePath(), databaseDir());
    EXPECT_TRUE(prompter.texts().join('\n').contains(QStringLiteral("Databáza Druha neexistuje")));
}

TEST_F(TFMainTest, DataModuleFailureAdvisesReindexing)
{
    auto main = makeMain();
    ASSERT_TRUE(main->createDataModules());
    ASSERT_NE(main->dataModule(), nullptr);

    // Reindexing runs with progress and leaves a data module in place afterwards.
    action(*main, "MM_Indexacia")->trigger();
    EXPECT_EQ(progress.starts, 1);
    EXPECT_NE(main->dataModule(), nullptr);

    main->freeDataModules();
    // Removing one shared table makes creating the data modules fail with the reindexing advice.
    ASSERT_TRUE(QFile::remove(databaseDir() + QStringLiteral("Zakazn.db")));
    prompter.clear();
    EXPECT_FALSE(main->createDataModules());
    EXPECT_EQ(main->dataModule(), nullptr);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().caption, QStringLiteral("Nekonzistentná databáza"));
    EXPECT_TRUE(prompter.shown().first().text.startsWith(QStringLiteral("Skuste spustit reindexáciu databázy.")));
}

// Another program runs a year-wide command on the store and year (it holds the database and the
// store-and-year folder): the main data module waits with the engine's message instead of
// advising reindexing, year processing and reindexing refuse and touch nothing; afterwards all
// works again.
TEST_F(TFMainTest, WhileAnotherProgramRunsAYearWideCommand)
{
    auto main = makeMain();
    const QString stock = main->app().getStockPath();
    const QString summary = stock + QStringLiteral("Sumar.db");
    const QDateTime before = QFileInfo(summary).lastModified();
    const int wait = ProgramLocks::waitMs();
    // A zero wait makes a lock conflict fail at once instead of blocking the test.
    ProgramLocks::setWaitMs(0);
    {
        // Another process takes the locks named by these arguments and keeps them until killed;
        // held() confirms it got them, and its output explains a failure.
        testsupport::LockHolder other({QStringLiteral("directory"), databaseDir(), stock});
        ASSERT_TRUE(other.held()) << other.output().constData();
        prompter.clear();
        EXPECT_FALSE(main->createDataModules());
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().first().caption, Prompter::defaultCaption());
        EXPECT_TRUE(prompter.shown().first().text.endsWith(QStringLiteral("je používaná iným programom.")))
            << prompter.shown().first().text.toStdString();

        prompter.clear();
        // Yes answers the confirmation, so the command goes on to the lock check.
        prompter.answerNext(Prompter::Yes);
        action(*main, "MM_SpracovanieRoka")->trigger();
        EXPECT_TRUE(prompter.texts().contains(
            QStringLiteral("Údaje skladu 01 za rok 2024 práve používa iný program. Príkaz sa nevykonal; skúste ho "
                           "znova, keď ich program uvoľní.")))
            << prompter.texts().join('\n').toStdString();
        action(*main, "MM_Indexacia")->trigger();
        EXPECT_TRUE(prompter.texts().contains(QStringLiteral(
            "Databázu Vaxol práve používa iný program. Príkaz sa nevykonal; skúste ho znova, keď ju program uvoľní.")))
            << prompter.texts().join('\n').toStdString();
        // Neither refused command started progress or modified the summary table.
        EXPECT_EQ(progress.starts, 0);
        EXPECT_EQ(QFileInfo(summary).lastModified(), before);
        other.kill();
    }
    // The wait is restored for later tests, and with the holder killed the data modules can be
    // created again.
    ProgramLocks::setWaitMs(wait);
    prompter.clear();
    EXPECT_TRUE(main->createDataModules()) << prompter.texts().join('\n').toStdString();
}

TEST_F(TFMainTest, CopyFromOtherInstallationAsksAndReportsAMissingFolder)
{
    auto main = makeMain();
    main->createDataModules();
    const QString question = QStringLiteral("Chcete naozaj prepísať údaje za rok 2024 údajmi z inej inštalácie ?");

    // No at the confirmation stops the copy before any progress.
    prompter.answerNext(Prompter::No);
    action(*main, "MM_ZInejInstalacie")->trigger();
    EXPECT_EQ(prompter.shown().last().text, question);
    EXPECT_EQ(prompter.shown().last().caption, QStringLiteral("POZOR!"));
    EXPECT_EQ(progress.starts, 0);

    prompter.answerNext(Prompter::Yes);
    action(*main, "MM_ZInejInstalacie")->trigger();
    // With Yes, the copy stops because the folder of the other installation is not set in this
    // fixture; the data module survives.
    EXPECT_TRUE(prompter.shown().last().text.startsWith(QStringLiteral("Adresár inej inštalácie nie je zadaný")));
    EXPECT_EQ(progress.starts, 0);
    EXPECT_NE(main->dataModule(), nullptr);
}

TEST_F(TFMainTest, YearProcessingAsksThenBuildsTheSummaries)
{
    auto main = makeMain();
    const QString summary = databaseDir() + QStringLiteral("2024/STOCKS/01/Sumar.db");
    const QDateTime before = QFileInfo(summary).lastModified();

    prompter.answerNext(Prompter::No);
    action(*main, "MM_SpracovanieRoka")->trigger();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().text, QStringLiteral("Chcete naozaj vykonať spracovanie údajov za rok 2024?"));
    EXPECT_EQ(prompter.shown().first().caption, QStringLiteral("Pelto Vaxol"));
    EXPECT_EQ(progress.starts, 0);

    prompter.answerNext(Prompter::Yes);
    action(*main, "MM_SpracovanieRoka")->trigger();
    // Yes runs the processing: progress starts, Sumar.db gets a newer timestamp, and exactly one
    // message follows the question.
    EXPECT_GE(progress.starts, 1);
    EXPECT_EQ(prompter.shown().size(), 2) << prompter.texts().join('\n').toStdString();
    EXPECT_GT(QFileInfo(summary).lastModified(), before);
}

TEST_F(TFMainTest, ClosingAsksAndSavesTheSettings)
{
    auto main = makeMain();
    main->show();
    // The mode switch changes a setting that is written to the configuration only when closing
    // succeeds.
    action(*main, "MM_Podrobne")->trigger();

    prompter.answerNext(Prompter::No);
    // Answering No keeps the window open, and the file still holds the old Detail value.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(prompter.shown().last().text, QStringLiteral("Chcete naozaj ukončiť program ?"));
    EXPECT_EQ(IniFile(iniFile()).readString(QStringLiteral("Vaxol"), QStringLiteral("Detail")), QStringLiteral("NO"));

    // A child window kept open by its user keeps the program running.
    main->setViewFactory(Window::Goods, [](TFMain&) { return new KeepOpenView; });
    action(*main, "MM_Tovary")->trigger();
    prompter.answerNext(Prompter::Yes);
    // Even with Yes, the child refuses to close, so the main window stays open and the overview
    // menu stays hidden.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->app().isWindowOpen(Window::Goods));
    EXPECT_FALSE(menu(*main, "MM_Prehlady")->isVisible());

    // The view is deleted through the event loop; the second flush also runs deletions posted
    // during the first.
    main->mdiArea()->subWindowList().first()->widget()->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->app().isWindowOpen(Window::Goods));
    prompter.answerNext(Prompter::Yes);
    EXPECT_TRUE(main->close());
    const IniFile ini(iniFile());
    EXPECT_EQ(ini.readString(QStringLiteral("Vaxol"), QStringLiteral("Detail")), QStringLiteral("YES"));
    // Closing also records the current database in the System section.
    EXPECT_EQ(ini.readString(QStringLiteral("System"), QStringLiteral("Database")), QStringLiteral("Vaxol"));
}

TEST_F(TFMainTest, StatusBarShowsTheVersionAndHintsAreSplit)
{
    TRukApplication::Options o = options();
    // The version text in the status bar is built from this option.
    o.fileVersion = QStringLiteral("1.0.3.0");
    TFMain main(o);
    const QList<QLabel*> panels = main.statusBar()->findChildren<QLabel*>();
    const auto version = std::find_if(panels.begin(), panels.end(),
                                      [](QLabel* l) { return l->text() == QStringLiteral("Pelto Vaxol v1.0.3.0"); });
    ASSERT_NE(version, panels.end());
    // The version panel has a fixed width of 250 pixels.
    EXPECT_EQ((*version)->minimumWidth(), 250);
    EXPECT_EQ((*version)->maximumWidth(), 250);

    QAction* summary = action(main, "SB_Sumarizacia");
    EXPECT_EQ(summary->toolTip(), QStringLiteral("Sumarizácia obratov a ziskov"));
    // Tool tip and status tip differ for this action, and the status tip keeps a trailing space.
    EXPECT_EQ(summary->statusTip(), QStringLiteral("Sumarizácia a dotazovanie obratov a ziskov "));
    EXPECT_EQ(action(main, "SB_Zasoby")->statusTip(), QString());
    EXPECT_EQ(action(main, "MM_Tovary")->toolTip(), action(main, "MM_Tovary")->statusTip());
    EXPECT_EQ(action(main, "MM_Ciselniky")->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    for (QToolButton* button : main.findChildren<QToolButton*>()) {
        if (button->defaultAction() && button->defaultAction()->objectName().startsWith(QStringLiteral("SB_"))) {
            // Every toolbar button for an SB_ action is expected at 65 by 40.
            EXPECT_EQ(button->size(), QSize(65, 40)) << button->text().toStdString();
        }
    }
}

// "Nastavenie tlačiarne" chooses the printer and page set-up that the reports print on.
TEST_F(TFMainTest, ReportsPrintOnThePrinterChosenInTheSetUp)
{
    auto main = makeMain();
    const QString pdf = path(QStringLiteral("tlaciaren.pdf"));
    int setUps = 0;
    // Replaces the printer set-up dialog: the callback sets PDF output in landscape and returns
    // true as if accepted; its parent must be the main window.
    main->printer().setSetupDialog([&](QPrinter& printer, QWidget* parent) {
        ++setUps;
        EXPECT_EQ(parent, main.get());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    action(*main, "MM_Tlaciaren")->trigger();
    EXPECT_EQ(setUps, 1);

    Table cisel(databaseDir(), QStringLiteral("Cisel.db"));
    cisel.open();
    // Sixty group entries make the report run past one page, which the progress texts confirm
    // later.
    for (int code = 1; code <= 60; ++code) {
        cisel.append();
        cisel.setValue(QStringLiteral("DRUH"), 0);
        cisel.setValue(QStringLiteral("KOD"), code);
        cisel.setValue(QStringLiteral("NAZOV"), QStringLiteral("Skupina %1").arg(code));
        cisel.post();
    }
    cisel.close();
    Query groups(databaseDir(), QStringLiteral("select * from Cisel.db where DRUH = 0 order by KOD"));
    groups.open();
    // Progress counters are reset so only the report's own start and finish are counted.
    progress = ScriptedProgress();
    TrptSkTov report(groups);
    report.print();

    const testsupport::ProcessResult info = testsupport::runProcess(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_EQ(info.exitCode, 0) << info.err.constData();
    // pdfinfo gives width x height in points; landscape means the first exceeds the second, for
    // example about 842 x 595 for A4.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(QString::fromUtf8(info.out));
    ASSERT_TRUE(size.hasMatch()) << info.out.constData();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "printed in the chosen landscape set-up";
    const testsupport::ProcessResult text =
        testsupport::runProcess(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // The last group in the extracted text shows that the whole query was printed.
    EXPECT_TRUE(text.out.contains("Skupina 60"));
    // The progress window showed the pages as they were printed.
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.finishes, 1);
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("Strana 2")))
        << progress.texts.join(QLatin1Char('|')).toStdString();
}
