// The data upgrade tool: brings the tables of an installation to the structure of this
// version, behind a window with a gauge, and ends. Exit code 0 when everything was upgraded.

#include "app/Aliases.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "controls/QtPrompter.h"
#include "controls/SlovakQtTexts.h"
#include "upgrade/TVaxolUpg.h"
#include "upgrade/TfrmUpgMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZUB"));
    QCoreApplication::setApplicationName(QStringLiteral("VaxolUpg"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VAXOL_VERSION));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/vaxol.svg")));
    SlovakQtTexts qtTexts;
    qtTexts.install();

    QCommandLineParser parser;
    parser.setApplicationDescription(TVaxolUpg::caption());
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption aliasOption(QStringLiteral("alias"),
                                         QStringLiteral("databáza, ktorej údaje sa upravia (inak Vaxol)"),
                                         QStringLiteral("NAME"), TVaxolUpg::defaultAlias());
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("uloží obrázok okna v polovici úpravy do súboru"),
                                              QStringLiteral("FILE"));
    parser.addOption(aliasOption);
    parser.addOption(screenshotOption);
    parser.process(qtApp);

    // Without a display nobody can answer a message box: messages go to standard error and
    // the window closes after an error as well.
    const QString platform = QGuiApplication::platformName();
    const bool unattended = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    QtPrompter windowPrompter;
    ConsolePrompter consolePrompter;
    PrompterGuard prompterGuard(unattended ? static_cast<Prompter&>(consolePrompter) : windowPrompter);

    TVaxolUpg upgrade(Aliases::defaultFileName(TRukApplication::iniFileNameFor({})), parser.value(aliasOption));
    TfrmUpgMain window(upgrade);
    window.setCloseAfterError(unattended);
    window.setSnapshotFile(parser.value(screenshotOption));
    window.show();
    QApplication::exec();
    return window.outcome() == TVaxolUpg::Outcome::Upgraded ? 0 : 1;
}
