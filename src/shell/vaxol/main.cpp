// The interactive program Vaxol: the main window over the application's libraries.

#include "app/BusyCursor.h"
#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/TVaxolException.h"
#include "controls/DisplayFormat.h"
#include "controls/QtFileChooser.h"
#include "controls/QtPrompter.h"
#include "controls/ReportPrinter.h"
#include "controls/SlovakQtTexts.h"
#include "controls/TFReindex.h"
#include "engine/EngineError.h"
#include "shell/TFMain.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

// Busy hook for BusyCursor. Qt keeps override cursors on a stack, so each busy call must be
// matched by one non-busy call.
void setBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Saves what the display shows (or the main window alone where the display cannot be read).
void saveScreenshot(QWidget& window, const QString& fileName)
{
    QPixmap shot;
    // grabWindow(0) takes the whole primary screen. A null result falls back to grabbing only the
    // given window.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        shot = screen->grabWindow(0);
    if (shot.isNull())
        shot = window.grab();
    // A failed save is only logged. The program still exits with code 0 afterwards.
    if (!shot.save(fileName))
        qWarning("Snímku obrazovky sa nepodarilo uložiť: %s", qPrintable(fileName));
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication has to exist before any widget, screen or timer is used below.
    QApplication qtApp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZUB"));
    QCoreApplication::setApplicationName(QStringLiteral("Vaxol"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VAXOL_VERSION));
    // Every QLocale created afterwards, including the ones widgets use for numbers and dates,
    // follows the display format's locale.
    QLocale::setDefault(DisplayFormat::locale());
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/vaxol.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("vaxol"));

    // This is a local of main, so the installed texts stay in place for the whole event loop.
    SlovakQtTexts qtTexts;
    qtTexts.install();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vaxol: skladový informačný monitor"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption iniOption(QStringLiteral("ini"),
                                       QStringLiteral("konfiguračný súbor (inak VAXOL_INI alebo Vaxol.ini)"),
                                       QStringLiteral("FILE"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("po štarte uloží snímku obrazovky do súboru a skončí"),
                                              QStringLiteral("FILE"));
    const QCommandLineOption commandOption(QStringLiteral("command"),
                                           QStringLiteral("po štarte vykoná príkaz menu podľa mena (napr. MM_Obraty)"),
                                           QStringLiteral("NAME"));
    // A non-numeric delay converts to 0, and std::max below turns negative values into 0 too, so
    // the shot is taken at the first timer run.
    const QCommandLineOption delayOption(QStringLiteral("screenshot-delay"),
                                         QStringLiteral("koľko milisekúnd po štarte sa snímka uloží (predvolené 2500)"),
                                         QStringLiteral("MS"), QStringLiteral("2500"));
    parser.addOption(iniOption);
    parser.addOption(screenshotOption);
    parser.addOption(delayOption);
    parser.addOption(commandOption);
    // Handles --help and --version itself and ends the process for them or for unknown options.
    parser.process(qtApp);

    // The Qt prompter, file chooser, progress window and report output are registered as current
    // through guards declared after them. The guards are therefore destroyed first, before the
    // objects they point to.
    QtPrompter prompter;
    QtFileChooser fileChooser;
    TFReindex progress;
    PrompterGuard prompterGuard(prompter);
    FileChooserGuard fileChooserGuard(fileChooser);
    ProgressGuard progressGuard(progress);
    QtReportOutput reportOutput;
    ReportOutputGuard reportOutputGuard(reportOutput);
    BusyCursor::setHook(&setBusyCursor);

    TRukApplication::Options options;
    options.iniFileName = parser.value(iniOption);
    std::unique_ptr<TFMain> window;
    try {
        // When construction fails with a UserError, the message is shown and the program returns 1
        // without entering the event loop.
        window = std::make_unique<TFMain>(options);
    } catch (const UserError& e) {
        prompter.error(e.message());
        return 1;
    }
    // The data modules are created before the window is shown maximised.
    window->createDataModules();
    window->showMaximized();

    // A menu command run after start, by its name: for screenshots of the windows and for demos.
    const QString command = parser.value(commandOption);
    if (!command.isEmpty())
        QTimer::singleShot(500, window.get(), [&window, command] {
            if (auto* action = window->findChild<QAction*>(command); action && action->isEnabled())
                action->trigger();
        });

    const QString screenshot = parser.value(screenshotOption);
    if (!screenshot.isEmpty())
        QTimer::singleShot(std::max(0, parser.value(delayOption).toInt()), window.get(), [&window, screenshot] {
            saveScreenshot(*window, screenshot);
            // This ends exec with code 0, so a screenshot run always exits with 0.
            QCoreApplication::exit(0);
        });

    const int code = QApplication::exec();
    // The window is destroyed while the prompter, the progress and the busy hook it may use are
    // still installed.
    window.reset();
    BusyCursor::setHook(nullptr);
    return code;
}
