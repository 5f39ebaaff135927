#pragma once

#include "exchange/TDataPort.h"
#include "transfer/TransferCommands.h"

#include "app/TRukApplication.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>
#include <map>
#include <memory>

class FormPlacement;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class ReportPrinter;
class TDBA;
class TDM;

// The main window: a multiple-document frame with the menu, the tool bar and the status bar.
// Every view is a child window opened by a command, one per kind; the year-wide commands
// (copying, reindexing, choosing the store and year) run only while no child window is open and
// free the main data module around their work.
//
// Creating the window creates the application object (when the configured database has no alias,
// the default database is created in the user's data folder), shows the store-and-year
// selection when the store-and-year directory is missing, runs the table check and loads the
// warehouse directory. The caller then creates the data modules (createDataModules()).
class TFMain : public QMainWindow
{
    Q_OBJECT

public:
    // Makes a view's window (its contents; the frame puts it into a child window).
    using ViewFactory = std::function<QWidget*(TFMain&)>;

    explicit TFMain(const TRukApplication::Options& options = {}, QWidget* parent = nullptr);
    ~TFMain() override;

    TRukApplication& app() { return *m_app; }
    QMdiArea* mdiArea() const { return m_mdi; }
    // The main data module; null while it is freed or when it failed to open.
    TDM* dataModule() const { return m_dm.get(); }
    // The printer chosen in "Nastavenie tlačiarne": every report and chart prints on it (it is
    // the current ReportPrinter while the window lives).
    ReportPrinter& printer() { return *m_printer; }

    // Creates the main data module; when it fails, advises reindexing ("Nekonzistentná
    // databáza") and goes on. Returns whether it opened.
    bool createDataModules();
    void freeDataModules();

    // A view's command stays disabled until its window is known here. The turnover and
    // summarisation factories read the daily/monthly mode of the application object.
    // `available`, when given, says whether the window exists for the current daily/monthly mode.
    // A kind may have several factories (one per mode): the command opens the window of the
    // latest one whose `available` holds, so that a factory without a condition replaces all
    // earlier ones.
    void setViewFactory(TRukApplication::Window kind, ViewFactory factory, std::function<bool()> available = {});
    // Shows the window of a kind: makes it when its open flag is clear, otherwise brings the
    // existing one to the front. Null when no window of the kind is known.
    QMdiSubWindow* openView(TRukApplication::Window kind);

    // Restricts the daily/monthly mode to the tables the store-and-year directory has, and sets
    // the caption.
    void checkTables();
    void updateCaption();
    void updateStatusBar();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct ViewCommand
    {
        QAction* menuItem = nullptr;
        QAction* button = nullptr;
        bool buttonBlocked = false; // by the kind of installation
        struct Choice
        {
            ViewFactory factory;
            std::function<bool()> available;
        };
        QList<Choice> choices;
        // The factory for the current mode; null when none is available.
        const ViewFactory* factory() const;
    };

    QAction* addCommand(QMenu* menu, const QString& name, const QString& text, const QString& hint,
                        const QKeySequence& shortcut = {});
    void buildMenus();
    void buildToolBars();
    void applyInstallation();
    void registerMenuStateRule();
    void updateMenuState(const QObject* closing = nullptr);
    void updateViewCommands();
    void fillWindowMenu();
    void setMode(bool detail);

    void copyFromOtherInstallation();
    void transferFromWarehouse();
    void transferStock();
    void registerViews();
    QWidget* makeDailySummarisation();
    TransferCommands::Hooks dataModuleHooks();
    void processYear();
    void reindex();
    void chooseYear();
    // "Export dát" and "Import dát".
    void exchangeData(bool import, TDataPort::Kind kind);
    void editDirectories();
    void printerSetup();
    void about();

    std::unique_ptr<TRukApplication> m_app;
    std::unique_ptr<TDBA> m_dba;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<ReportPrinter> m_printer;
    std::unique_ptr<FormPlacement> m_placement;
    QMdiArea* m_mdi = nullptr;
    QLabel* m_versionPanel = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMetaObject::Connection m_menuStateRule;

    std::map<TRukApplication::Window, ViewCommand> m_views;
    std::map<TRukApplication::Window, QPointer<QMdiSubWindow>> m_openViews;

    // Commands the menu-state rule governs, and those whose operation is not available in this
    // build and that stay disabled.
    QList<QAction*> m_yearWide;
    QSet<QAction*> m_unavailable;
    QList<QAction*> m_windowCommands;
    QList<QAction*> m_windowList;
    QAction* m_detail = nullptr;
    QAction* m_summary = nullptr;
};
