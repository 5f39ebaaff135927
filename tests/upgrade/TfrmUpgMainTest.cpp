/*
 * Tests the upgrade window and the upgrade program against the old installation the fixture
 * provides. Each window test builds a TVaxolUpg on the fixture's alias file and wraps it in a
 * TfrmUpgMain. It then shows the window, waits for its single run to end, and checks the outcome,
 * the gauge, whether the window is visible and whether the 2024 movement table has a VAHA field.
 * The program test runs the built executable offscreen three times in order: with an unknown
 * alias, with the customer table moved aside, and with everything in place. Each run sees the data
 * the run before it left.
 */
#include "OldInstallation.h"

#include "engine/TableFile.h"
#include "upgrade/TVaxolUpg.h"
#include "upgrade/TfrmUpgMain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace {

class TfrmUpgMainTest : public OldInstallation
{
protected:
    // Shows the window and waits until its run is over.
    void showAndRun(TfrmUpgMain& window)
    {
        window.show();
        // Showing the window starts the run. Waiting for hasRun as well as for !isRunning keeps
        // the wait from ending before the run has even begun. The 20 s limit bounds a hung
        // upgrade, and ASSERT stops the test at that point.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.hasRun() && !window.isRunning(); }, 20000));
        // Handles events queued at the end of the run before the callers check visibility.
        QCoreApplication::processEvents();
    }

    bool hasVaha() const
    {
        // True when the movement table of the 2024 store folder, whose name holds a double quote,
        // defines a VAHA field. field() is tested as a pointer, so a missing field reads as false.
        return TableFile::readDef(db(QStringLiteral("2024/STOCKS/2\"/Pohyby.db"))).field(QStringLiteral("VAHA"));
    }
};

TEST_F(TfrmUpgMainTest, RunsOnceWhenShownAndClosesWhenDone)
{
    TVaxolUpg upgrade(aliasFile());
    TfrmUpgMain window(upgrade);
    // Before it is shown, the window has its title and label but has not run: the gauge stands at
    // 0.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Úprava údajov na novšiu verziu"));
    EXPECT_EQ(window.label()->text(), QStringLiteral("Prebieha úprava údajov"));
    EXPECT_EQ(window.gauge()->value(), 0);

    showAndRun(window);
    EXPECT_EQ(window.outcome(), TVaxolUpg::Outcome::Upgraded);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.gauge()->maximum(), TVaxolUpg::GaugeMaximum);
    EXPECT_EQ(window.gauge()->value(), TVaxolUpg::GaugeMaximum);
    EXPECT_EQ(window.gauge()->text(), QStringLiteral("100 %"));
    EXPECT_TRUE(hasVaha());
}

TEST_F(TfrmUpgMainTest, StaysOpenAfterAnErrorUntilTheUserClosesIt)
{
    // Removing a table the upgrade reads makes the run fail partway through.
    ASSERT_TRUE(QFile::remove(db(QStringLiteral("SAMPLE/TRANSFER/YTOVARY.DBF"))));
    TVaxolUpg upgrade(aliasFile());
    TfrmUpgMain window(upgrade);
    showAndRun(window);
    EXPECT_EQ(window.outcome(), TVaxolUpg::Outcome::Failed);
    EXPECT_EQ(prompter.texts().size(), 3);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.close());

    // Being activated again does not run a second time.
    prompter.clear();
    window.show();
    window.activateWindow();
    // Gives any queued second run time to start; if one did, the prompter would have shown
    // something.
    QTest::qWait(50);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// The program: exit code 0 only when everything was upgraded; without a display its messages go
// to standard error.
TEST_F(TfrmUpgMainTest, ProgramExitsWithZeroOnlyWhenEverythingWasUpgraded)
{
    // The child processes inherit these variables: the alias file to read and a platform without a
    // display.
    qputenv("VAXOL_ALIASES", aliasFile().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");

    const testsupport::ProcessResult unknown =
        testsupport::runProcess(QStringLiteral(VAXOLUPG_PROGRAM), {QStringLiteral("--alias"), QStringLiteral("Nikde")});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(unknown.err).contains(QStringLiteral("Databáza 'Nikde' neexistuje!")))
        << unknown.err.toStdString();
    // An unknown alias is refused before any table is touched, so the movement table still lacks
    // VAHA.
    EXPECT_FALSE(hasVaha());

    // With the customer table renamed the run fails, yet VAHA is present afterwards: the failure
    // does not undo the tables already changed.
    QFile::rename(db(QStringLiteral("Zakazn.db")), db(QStringLiteral("Zakazn.old")));
    const testsupport::ProcessResult failed = testsupport::runProcess(QStringLiteral(VAXOLUPG_PROGRAM), {});
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(failed.err).contains(QStringLiteral("Popis: "))) << failed.err.toStdString();
    EXPECT_TRUE(hasVaha());

    QFile::rename(db(QStringLiteral("Zakazn.old")), db(QStringLiteral("Zakazn.db")));
    const testsupport::ProcessResult done = testsupport::runProcess(QStringLiteral(VAXOLUPG_PROGRAM), {});
    EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
    // A full run is also checked by its effect on the data: the customer NAME field ends with size
    // 34.
    EXPECT_EQ(TableFile::readDef(db(QStringLiteral("Zakazn.db"))).field(QStringLiteral("NAME"))->size, 34);
}

} // namespace
