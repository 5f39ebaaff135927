/*
 * Runs the main frame: an MDI area holding one maximised child window per kind of view, the menus,
 * the tool bars and the status bar. Each view kind keeps its menu item, its tool button and a list
 * of factories chosen by the current mode. openView builds a view from the matching factory and
 * tracks it in the application's open-window flags and in m_openViews. The main data module is
 * owned here and is freed and recreated around the year-wide commands. Those commands are enabled
 * only while no child window is open. checkTables picks the daily or monthly mode from the tables
 * present in the stock directory.
 */
#include "TFMain.h"

#include "TFKonfAdr.h"
#include "TFOpen.h"
#include "app/Aliases.h"
#include "app/BusyCursor.h"
#include "app/InstallationLock.h"
#include "app/Prompter.h"
#include "app/TVaxolException.h"
#include "controls/FormPlacement.h"
#include "controls/ReportPrinter.h"
#include "data/TDM.h"
#include "data/TdmoVaxol.h"
#include "engine/EngineError.h"
#include "engine/TableFile.h"
#include "engine/TableLocks.h"
#include "exchange/GroupChoiceDialog.h"
#include "plan/TFPlan.h"
#include "records/TFCisel.h"
#include "records/TFTovary.h"
#include "records/TFZakazn.h"
#include "records/TFZasoby.h"
#include "summary/TDBA.h"
#include "transfer/TDMY.h"
#include "transfer/TfrmImpStockDlg.h"
#include "transfer/TransferCommands.h"
#include "views/TFObraty.h"
#include "views/TFSObraty.h"
#include "views/TFSSuma.h"
#include "views/TFSuma.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

using Window = TRukApplication::Window;

namespace {

// A hint holds the tool-tip part and the status-bar part separated by "|"; without the bar the
// text serves for both.
void applyHint(QAction* action, const QString& hint)
{
    // For example, "Zásoby|" gives the tool tip "Zásoby" and an empty status text, while "Tabuľka
    // tovarov" gives the same text for both.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

} // namespace

TFMain::TFMain(const TRukApplication::Options& options, QWidget* parent)
    : QMainWindow(parent), m_printer(std::make_unique<ReportPrinter>())
{
    // The printer becomes the current one before any view can print.
    ReportPrinter::setCurrent(m_printer.get());
    setWindowTitle(QStringLiteral("Skladový informačný monitor"));
    // The application object must exist before the data-aggregation object, which is bound to it.
    m_app = TRukApplication::openWithFallback(options);
    m_dba = std::make_unique<TDBA>(*m_app);

    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);

    m_versionPanel = new QLabel(this);
    m_versionPanel->setFixedWidth(250);
    statusBar()->addPermanentWidget(m_versionPanel);

    // The order matters. buildMenus records the menu items, registerViews updates the commands
    // that those items need, and applyInstallation below reads the menu items and the mode
    // actions.
    buildMenus();
    buildToolBars();
    registerViews();

    // The placement is created only once the application gives the key of the forms' settings.
    m_placement = std::make_unique<FormPlacement>(m_app->getFormsKey(), QStringLiteral("Hlavny"));
    applyInstallation();
    registerMenuStateRule();
    // The mode actions exist only after buildMenus.
    setMode(m_app->detailMode());

    // The frame fills the screen, also where no window manager maximises it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    // The saved placement may change the size, but whenever there is a primary screen the frame is
    // then moved to the screen's top-left corner.
    m_placement->restore(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());

    // Without a stock directory the database and year must be chosen first. Leaving the selection
    // clears the year.
    if (!QFileInfo(m_app->getStockPath()).isDir()) {
        TFOpen selection(*m_app, this);
        selection.setOkEnabled(false);
        if (selection.exec() != QDialog::Accepted)
            m_app->setYear({});
    }

    // The tables are checked before the warehouse path is loaded, and before the status bar and
    // the commands reflect the mode.
    checkTables();
    try {
        m_app->loadWarehousePath();
    } catch (const TVaxolException&) {
        // A missing warehouse directory is reported by the transfer, not at start.
    }
    updateStatusBar();
    updateMenuState();
    // This runs again because applyInstallation may have blocked buttons after registerViews last
    // enabled them.
    updateViewCommands();
}

TFMain::~TFMain()
{
    // The child windows go first, while the data module and the application object they use
    // still exist; their open flags are cleared as they go.
    QObject::disconnect(m_menuStateRule);
    QMdiArea* mdi = m_mdi;
    // m_mdi is cleared before the delete, so updateMenuState, reached from each child's destroyed
    // handler, returns at once.
    m_mdi = nullptr;
    delete mdi;
    // The current printer is cleared only if it is still this frame's, so another printer that was
    // set in the meantime stays.
    if (&ReportPrinter::current() == m_printer.get())
        ReportPrinter::setCurrent(nullptr);
}

// ---- building the window ----

QAction* TFMain::addCommand(QMenu* menu, const QString& name, const QString& text, const QString& hint,
                            const QKeySequence& shortcut)
{
    // The object name lets applyInstallation find the action with findChild.
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    applyHint(action, hint);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

void TFMain::buildMenus()
{
    auto menuOf = [this](const QString& name, const QString& title, const QString& hint) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(name);
        menu->setToolTipsVisible(true);
        if (!hint.isEmpty())
            applyHint(menu->menuAction(), hint);
        return menu;
    };
    // Unlike the top-level menus, a submenu also names its menu action, so findChild<QAction*> can
    // find and hide "MM_Prenos".
    auto subMenuOf = [](QMenu* parent, const QString& name, const QString& title, const QString& hint) {
        QMenu* menu = parent->addMenu(title);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        menu->setToolTipsVisible(true);
        if (!hint.isEmpty())
            applyHint(menu->menuAction(), hint);
        return menu;
    };
    // The item is recorded so that updateViewCommands can enable it and applyInstallation can hide
    // it.
    auto viewCommand = [this](Window kind, QAction* action) {
        m_views[kind].menuItem = action;
        connect(action, &QAction::triggered, this, [this, kind] { openView(kind); });
    };

    QMenu* files = menuOf(QStringLiteral("MM_Subory"), QStringLiteral("&Súbory"), QStringLiteral("Základné súbory"));
    // Each view command opens its window through openView, which brings an open window forward
    // instead of creating a second one.
    viewCommand(Window::Turnover, addCommand(files, QStringLiteral("MM_Obraty"), QStringLiteral("&Obraty"),
                                             QStringLiteral("Sledovanie obratov"), QKeySequence(Qt::CTRL | Qt::Key_O)));
    viewCommand(Window::Summarisation,
                addCommand(files, QStringLiteral("MM_Sumarizacia"), QStringLiteral("&Sumarizácia"),
                           QStringLiteral("Sumarizácia obratov a ziskov|Sumarizácia a dotazovanie obratov a ziskov "),
                           QKeySequence(Qt::CTRL | Qt::Key_S)));
    viewCommand(Window::Goods, addCommand(files, QStringLiteral("MM_Tovary"), QStringLiteral("&Tovary"),
                                          QStringLiteral("Tabuľka tovarov"), QKeySequence(Qt::CTRL | Qt::Key_T)));
    viewCommand(Window::Stock, addCommand(files, QStringLiteral("MM_Zasoby"), QStringLiteral("Zásob&y"),
                                          QStringLiteral("Sledovanie zásob"), QKeySequence(Qt::CTRL | Qt::Key_Y)));
    viewCommand(Window::Customers, addCommand(files, QStringLiteral("MM_Zakaznici"), QStringLiteral("&Zákazníci"),
                                              QStringLiteral("Evidencia zákazníkov a návštev zákazníka"),
                                              QKeySequence(Qt::CTRL | Qt::Key_Z)));
    viewCommand(Window::Planning, addCommand(files, QStringLiteral("MM_Planovanie"), QStringLiteral("&Plánovanie"),
                                             QStringLiteral("Plánovanie predaja"), QKeySequence(Qt::CTRL | Qt::Key_P)));
    files->addSeparator();
    viewCommand(Window::CodeLists,
                addCommand(files, QStringLiteral("MM_Ciselniky"), QStringLiteral("Číse&lníky"),
                           QStringLiteral("Základné číselníky programu"), QKeySequence(Qt::CTRL | Qt::Key_C)));
    files->addSeparator();
    // Koniec goes through close(), so it meets the same confirmation as closing the frame.
    connect(addCommand(files, QStringLiteral("MM_Koniec"), QStringLiteral("&Koniec"),
                       QStringLiteral("Ukončenie práce s programom"), QKeySequence(Qt::ALT | Qt::Key_F4)),
            &QAction::triggered, this, &QWidget::close);

    QMenu* system =
        menuOf(QStringLiteral("MM_System"), QStringLiteral("S&ystém"), QStringLiteral("Základné nastavenia programu"));
    QMenu* transfer = subMenuOf(system, QStringLiteral("MM_Prenos"), QStringLiteral("&Prenos údajov"),
                                QStringLiteral("Importovanie základných údajov"));
    connect(addCommand(transfer, QStringLiteral("MM_ZoSkladu"), QStringLiteral("Zo &skladu"),
                       QStringLiteral("Naplnenie údajov z odbytu ")),
            &QAction::triggered, this, &TFMain::transferFromWarehouse);
    connect(addCommand(transfer, QStringLiteral("MM_ZoZasob"), QStringLiteral("Zo &zásob"),
                       QStringLiteral("Naplnenie údajov o zásobách")),
            &QAction::triggered, this, &TFMain::transferStock);
    connect(addCommand(transfer, QStringLiteral("MM_ZInejInstalacie"), QStringLiteral("Z &inej inštalácie"),
                       QStringLiteral("Prekopírovanie všetkých údajov z inej inštalácie programu")),
            &QAction::triggered, this, &TFMain::copyFromOtherInstallation);
    // The year-processing and reindexing actions are kept so they can join m_yearWide below.
    QAction* yearProcessing =
        addCommand(system, QStringLiteral("MM_SpracovanieRoka"), QStringLiteral("&Spracovanie roka"),
                   QStringLiteral("Vytvorenie sumárnych tabuliek z aktuálneho roka"));
    connect(yearProcessing, &QAction::triggered, this, &TFMain::processYear);
    QAction* reindexing = addCommand(system, QStringLiteral("MM_Indexacia"), QStringLiteral("Inde&xácia údajov"),
                                     QStringLiteral("Reindexovanie databáz"));
    connect(reindexing, &QAction::triggered, this, &TFMain::reindex);
    system->addSeparator();
    // Export and import packages.
    QMenu* exportMenu = subMenuOf(system, QStringLiteral("MM_Export"), QStringLiteral("&Export dát"), {});
    QMenu* importMenu = subMenuOf(system, QStringLiteral("MM_Import"), QStringLiteral("&Import dát"), {});
    using Kind = TDataPort::Kind;
    // Each row gives one export or one import command. Its menu decides the direction.
    const struct
    {
        QMenu* menu;
        const char* name;
        const char* text;
        const char* hint;
        Kind kind;
    } exchange[] = {
        {exportMenu, "MM_ExportVsetky", "&Všetky údaje", "Export všetkých dát do súboru", Kind::AllData},
        {exportMenu, "MM_ExportSkupina", "&Zákaznícka skupina", "Export údajov týkajúcich sa zákazníkov istej skupiny",
         Kind::Group},
        {exportMenu, "MM_ExportAnalyza", "&Analýza zákazníka", "Export návštev a plánov zákazníkov", Kind::Analysis},
        {importMenu, "MM_ImportVsetky", "&Všetky údaje", "Import všetkých dát z exportovaného súboru", Kind::AllData},
        {importMenu, "MM_ImportSkupina", "&Zákaznícka skupina", "Import údajov týkajúcich sa zákazníkov istej skupiny",
         Kind::Group},
        {importMenu, "MM_ImportAnalyza", "&Analýza zákazníka", "Import návštev a plánov zákazníkov", Kind::Analysis},
    };
    for (const auto& e : exchange) {
        // The direction is derived from the menu the row belongs to and captured together with the
        // kind.
        const bool import = e.menu == importMenu;
        connect(addCommand(e.menu, QString::fromLatin1(e.name), QString::fromUtf8(e.text), QString::fromUtf8(e.hint)),
                &QAction::triggered, this, [this, import, kind = e.kind] { exchangeData(import, kind); });
    }
    system->addSeparator();
    connect(addCommand(system, QStringLiteral("MM_Tlaciaren"), QStringLiteral("&Nastavenie tlačiarne"),
                       QStringLiteral("Nastavenie štandartnej tlačiarne")),
            &QAction::triggered, this, &TFMain::printerSetup);
    connect(addCommand(system, QStringLiteral("MM_Adresare"), QStringLiteral("&Adresáre"),
                       QStringLiteral("Nastavenie adresárov skladu, inej inštalácie, atď.")),
            &QAction::triggered, this, &TFMain::editDirectories);
    // These commands act on the whole year's tables; updateMenuState enables them only while no
    // child window is open.
    m_yearWide = {transfer->menuAction(), yearProcessing, reindexing, exportMenu->menuAction(),
                  importMenu->menuAction()};
    // Every action in m_unavailable starts disabled, and updateMenuState keeps it disabled.
    for (QAction* action : std::as_const(m_unavailable))
        action->setEnabled(false);

    m_viewMenu = menuOf(QStringLiteral("MM_Prehlady"), QStringLiteral("Pre&hľady"),
                        QStringLiteral("Voľba detailnosti, roka a skladu"));
    connect(addCommand(m_viewMenu, QStringLiteral("MM_VolbaRoka"), QStringLiteral("&Voľba skladu a roka"),
                       QStringLiteral("Zmena sledovaného skladu a  roka")),
            &QAction::triggered, this, &TFMain::chooseYear);
    // The separator is named so that stock-only installations can hide it with the mode items.
    m_viewMenu->addSeparator()->setObjectName(QStringLiteral("MM_PrehladySeparator"));
    m_detail = addCommand(m_viewMenu, QStringLiteral("MM_Podrobne"), QStringLiteral("&Podrobne"),
                          QStringLiteral("Denné prehľady"));
    m_summary = addCommand(m_viewMenu, QStringLiteral("MM_Sumarne"), QStringLiteral("&Sumárne"),
                           QStringLiteral("Mesačné prehľady"));
    m_detail->setCheckable(true);
    m_summary->setCheckable(true);
    // Both actions are checkable. Unchecking one selects the other mode, and setMode always leaves
    // exactly one of them checked.
    connect(m_detail, &QAction::triggered, this, [this](bool checked) { setMode(checked); });
    connect(m_summary, &QAction::triggered, this, [this](bool checked) { setMode(!checked); });

    m_windowMenu =
        menuOf(QStringLiteral("MM_Okno"), QStringLiteral("&Okno"), QStringLiteral("Usporiadanie okien na obrazovke"));
    QAction* cascade = addCommand(m_windowMenu, QStringLiteral("MM_Kaskada"), QStringLiteral("Kaskáda"),
                                  QStringLiteral("Kaskádovite pod sebou"));
    connect(cascade, &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    QAction* tile = addCommand(m_windowMenu, QStringLiteral("MM_Dlazdice"), QStringLiteral("Dlaždice"),
                               QStringLiteral("Šachovnicovo vedľa seba"));
    connect(tile, &QAction::triggered, m_mdi, &QMdiArea::tileSubWindows);
    QAction* minimise =
        addCommand(m_windowMenu, QStringLiteral("MM_Minimalizuj"), QStringLiteral("Minimalizuj všetky"), {});
    connect(minimise, &QAction::triggered, this, [this] {
        // The windows are minimised from the newest to the oldest.
        const QList<QMdiSubWindow*> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            (*it)->showMinimized();
    });
    m_windowMenu->addSeparator();
    QAction* closeAll = addCommand(m_windowMenu, QStringLiteral("MM_ZavriVsetky"), QStringLiteral("Zavri všetky"), {});
    connect(closeAll, &QAction::triggered, m_mdi, &QMdiArea::closeAllSubWindows);
    // These commands are enabled only while some child window is open.
    m_windowCommands = {cascade, tile, minimise, closeAll};
    // The list of windows is rebuilt each time the menu opens.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TFMain::fillWindowMenu);

    QMenu* help = menuOf(QStringLiteral("MM_Pomoc"), QStringLiteral("&Pomoc"), {});
    // The help index is always disabled.
    addCommand(help, QStringLiteral("MM_Index"), QStringLiteral("&Index"), {})->setEnabled(false);
    help->addSeparator();
    connect(addCommand(help, QStringLiteral("MM_OAplikacii"), QStringLiteral("&O aplikácii ..."),
                       QStringLiteral("Informácie o programe")),
            &QAction::triggered, this, &TFMain::about);
}

void TFMain::buildToolBars()
{
    auto section = [this](const QString& name, const QString& title) {
        QToolBar* bar = addToolBar(title);
        bar->setObjectName(name);
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(true);
        return bar;
    };
    // The bundled icon of the command, or the style's where the program was built without them.
    auto button = [this](QToolBar* bar, const QString& name, const QString& text, const QString& hint,
                         const char* iconName, QStyle::StandardPixmap fallback) {
        // The icon is looked up in the Qt resources under the command's icon name.
        const QString bundled = QStringLiteral(":/icons/%1.png").arg(QLatin1String(iconName));
        const QIcon icon = QFile::exists(bundled) ? QIcon(bundled) : style()->standardIcon(fallback);
        QAction* action = bar->addAction(icon, text);
        action->setObjectName(name);
        applyHint(action, hint);
        action->setIconText(text); // kept whole: "Info..." would otherwise lose its dots
        // Only the tool button created for the action gets the smaller font and the 65 × 40 size.
        if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            // The captions must fit 65 pixels: a smaller font than the menus'.
            QFont font = tool->font();
            // The font is scaled to 0.8 of the button's own size.
            font.setPointSizeF(font.pointSizeF() * 0.8);
            tool->setFont(font);
            tool->setFixedSize(65, 40);
            tool->setAutoRaise(true);
        }
        return action;
    };
    auto viewButton = [this](Window kind, QAction* action) {
        // The button is recorded so that updateViewCommands can enable it unless it is blocked.
        m_views[kind].button = action;
        connect(action, &QAction::triggered, this, [this, kind] { openView(kind); });
    };

    QToolBar* codeLists = section(QStringLiteral("TB_Ciselniky"), QStringLiteral("Číselníky"));
    viewButton(Window::CodeLists, button(codeLists, QStringLiteral("SB_Ciselniky"), QStringLiteral("Číselníky"),
                                         QStringLiteral("Číselníky|Evidencia služieb a ich kódov"), "codelists",
                                         QStyle::SP_FileDialogListView));

    QToolBar* system = section(QStringLiteral("TB_System"), QStringLiteral("Systém"));
    connect(button(system, QStringLiteral("SB_Koniec"), QStringLiteral("Koniec"),
                   QStringLiteral("Koniec|Ukončenie práce s programom"), "exit", QStyle::SP_DialogCloseButton),
            &QAction::triggered, this, &QWidget::close);
    connect(button(system, QStringLiteral("SB_Info"), QStringLiteral("Info..."),
                   QStringLiteral("O aplikácii ...|O programe Sledovanie evidencie a plnenia objednávok"), "about",
                   QStyle::SP_MessageBoxInformation),
            &QAction::triggered, this, &TFMain::about);

    QToolBar* files = section(QStringLiteral("TB_Subory"), QStringLiteral("Súbory"));
    viewButton(Window::Turnover, button(files, QStringLiteral("SB_Obraty"), QStringLiteral("Obraty"),
                                        QStringLiteral("Evidencia obratov|Evidencia obratov a prehľad zisku"),
                                        "turnover", QStyle::SP_FileDialogDetailedView));
    viewButton(Window::Summarisation,
               button(files, QStringLiteral("SB_Sumarizacia"), QStringLiteral("Sumarizácia"),
                      QStringLiteral("Sumarizácia obratov a ziskov|Sumarizácia a dotazovanie obratov a ziskov "),
                      "summaries", QStyle::SP_FileDialogContentsView));
    viewButton(Window::Goods, button(files, QStringLiteral("SB_Tovary"), QStringLiteral("Tovary"),
                                     QStringLiteral("Evidencia tovarov"), "goods", QStyle::SP_DriveHDIcon));
    viewButton(Window::Stock, button(files, QStringLiteral("SB_Zasoby"), QStringLiteral("Zásoby"),
                                     QStringLiteral("Zásoby|"), "stock", QStyle::SP_DirIcon));
    viewButton(Window::Customers, button(files, QStringLiteral("SB_Zakaznici"), QStringLiteral("Zákazníci"),
                                         QStringLiteral("Evidencia zákazníkov"), "customers", QStyle::SP_DirHomeIcon));
    viewButton(Window::Planning,
               button(files, QStringLiteral("SB_Planovanie"), QStringLiteral("Plánovanie"),
                      QStringLiteral("Plánovanie predaja"), "planning", QStyle::SP_FileDialogInfoView));
}

// A stocks-only installation offers only the stock functions; a salesman's installation has no
// stock and transfer functions.
void TFMain::applyInstallation()
{
    auto hide = [this](const char* name) {
        if (QAction* action = findChild<QAction*>(QLatin1String(name)))
            action->setVisible(false);
    };
    // A stock-only installation keeps only the Stock and CodeLists windows.
    if (m_app->stockOnly()) {
        for (Window kind :
             {Window::Turnover, Window::Summarisation, Window::Goods, Window::Customers, Window::Planning}) {
            // A blocked button stays disabled in updateViewCommands even when a factory exists.
            // The menu item is hidden as well.
            m_views[kind].buttonBlocked = true;
            m_views[kind].menuItem->setVisible(false);
        }
        // Only the submenu's action carries the name "MM_Prenos". For the top-level menus
        // findChild<QAction*> finds nothing, so hide does nothing for them.
        for (const char* name : {"MM_Prenos", "MM_SpracovanieRoka", "MM_Adresare", "MM_PrehladySeparator"})
            hide(name);
        m_detail->setVisible(false);
        m_summary->setVisible(false);
    }
    // This may apply together with stockOnly, leaving the Stock window blocked as well.
    if (m_app->salesman()) {
        m_views[Window::Stock].buttonBlocked = true;
        m_views[Window::Stock].menuItem->setVisible(false);
        hide("MM_Prenos");
    }
}

// ---- views ----

void TFMain::setViewFactory(Window kind, ViewFactory factory, std::function<bool()> available)
{
    // A factory for every mode (or none) replaces those given before.
    if (!available)
        m_views[kind].choices.clear();
    // A factory with a predicate is added to the others, and a later one takes precedence.
    m_views[kind].choices.append({std::move(factory), std::move(available)});
    // Each registration refreshes the commands, so the menu items follow the factories as they are
    // added.
    updateViewCommands();
}

const TFMain::ViewFactory* TFMain::ViewCommand::factory() const
{
    // The list is scanned from the newest entry. For Summarisation it holds [monthly if not
    // detail, daily if detail], so in the daily mode the daily factory is found first and in the
    // monthly mode the monthly one.
    for (auto it = choices.rbegin(); it != choices.rend(); ++it)
        if (it->factory && (!it->available || it->available()))
            return &it->factory;
    return nullptr;
}

void TFMain::registerViews()
{
    // The turnover browser of the mode: daily over the movements, monthly over the summaries.
    setViewFactory(Window::Turnover, [this](TFMain& main) -> QWidget* {
        // The mode is read when the window opens, not when the factory is registered.
        if (m_app->detailMode())
            return new TFObraty(*m_app, main.dataModule());
        return new TFSObraty(*m_app);
    });
    setViewFactory(Window::CodeLists, [this](TFMain&) -> QWidget* {
        auto* view = new TFCisel(*m_app);
        // The shared lists show the groups and flags as the code-lists window left them.
        connect(view, &QObject::destroyed, this, [this] {
            // The refresh is skipped when no data module is open at that moment.
            if (m_dm)
                m_dm->refreshCodeLists();
        });
        return view;
    });
    setViewFactory(Window::Customers, [this](TFMain&) -> QWidget* { return new TFZakazn(*m_app, m_mdi); });
    // "Sumarizácia" in the monthly mode: the query screen over the summaries.
    setViewFactory(
        Window::Summarisation,
        [this](TFMain&) -> QWidget* { return m_app->detailMode() ? nullptr : new TFSSuma(*m_app); },
        [this] { return !m_app->detailMode(); });
    setViewFactory(Window::Planning, [this](TFMain&) -> QWidget* { return new TFPlan(*m_app); });
    setViewFactory(Window::Goods, [this](TFMain&) -> QWidget* { return new TFTovary(*m_app); });
    setViewFactory(Window::Stock, [this](TFMain&) -> QWidget* { return new TFZasoby(*m_app); });
    // "Sumarizácia" of the daily mode: the query screen over the movements.
    setViewFactory(
        Window::Summarisation, [this](TFMain&) -> QWidget* { return makeDailySummarisation(); },
        [this] { return m_app->detailMode(); });
}

QWidget* TFMain::makeDailySummarisation()
{
    // Without a data module there is no daily query screen, and the exception carries the
    // reindexing advice.
    if (!m_dm)
        throw TVaxolException(
            QStringLiteral("Hlavný dátový modul nie je otvorený. Skúste spustiť reindexáciu databázy."));
    return new TFSuma(*m_app, *m_dm);
}

void TFMain::updateViewCommands()
{
    for (auto& [kind, command] : m_views) {
        // A command is usable when some factory applies in the current mode.
        const bool known = command.factory() != nullptr;
        if (command.menuItem)
            command.menuItem->setEnabled(known);
        if (command.button)
            command.button->setEnabled(known && !command.buttonBlocked);
    }
}

QMdiSubWindow* TFMain::openView(Window kind)
{
    // An open view is brought forward instead of being created twice.
    if (m_app->isWindowOpen(kind)) {
        // operator[] yields null for a kind that is flagged open but not recorded here, and the
        // null is returned unchanged.
        QMdiSubWindow* existing = m_openViews[kind];
        if (existing) {
            existing->showMaximized();
            m_mdi->setActiveSubWindow(existing);
            // A view that starts over each time its command runs says so with reopened().
            if (QWidget* view = existing->widget(); view && view->metaObject()->indexOfMethod("reopened()") >= 0)
                QMetaObject::invokeMethod(view, "reopened");
        }
        return existing;
    }
    const auto command = m_views.find(kind);
    const ViewFactory* factory = command == m_views.end() ? nullptr : command->second.factory();
    if (!factory)
        return nullptr;

    // The busy cursor lasts until openView returns, covering the two slow views' construction.
    std::optional<BusyCursor> busy;
    if (kind == Window::Turnover || kind == Window::Summarisation)
        busy.emplace();
    QWidget* view = nullptr;
    try {
        view = (*factory)(*this);
    } catch (const UserError& e) {
        Prompter::current().error(e.message(), m_app->appTitle());
    }
    if (!view)
        return nullptr;
    QMdiSubWindow* child = m_mdi->addSubWindow(view);
    // Closing the child deletes it, which triggers the destroyed handler below.
    child->setAttribute(Qt::WA_DeleteOnClose);
    m_app->setWindowOpen(kind, true);
    m_openViews[kind] = child;
    // The dying child is passed along so it is not counted as open while it is still in the list.
    connect(child, &QObject::destroyed, this, [this, kind](QObject* gone) {
        m_app->setWindowOpen(kind, false);
        m_openViews.erase(kind);
        updateMenuState(gone);
    });
    // A view that closes itself takes its child window along.
    connect(view, &QObject::destroyed, child, &QObject::deleteLater);
    child->showMaximized();
    updateMenuState();
    return child;
}

// ---- menu state, mode and table check ----

void TFMain::registerMenuStateRule()
{
    // The connection is kept so that closing and destroying can suspend it.
    m_menuStateRule = connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { updateMenuState(); });
}

void TFMain::updateMenuState(const QObject* closing)
{
    // The frame is being destroyed.
    if (!m_mdi)
        return;
    qsizetype open = 0;
    // Hidden windows and the window being destroyed are not counted.
    for (const QMdiSubWindow* child : m_mdi->subWindowList())
        if (child && child != closing && !child->isHidden())
            ++open;
    const bool none = open == 0;
    // The view menu (year, store and mode) is shown only while no window is open.
    m_viewMenu->menuAction()->setVisible(none);
    for (QAction* action : std::as_const(m_yearWide))
        action->setEnabled(none && !m_unavailable.contains(action));
    for (QAction* action : std::as_const(m_windowCommands))
        action->setEnabled(!none);
}

void TFMain::fillWindowMenu()
{
    // The separator and the entries of the previous opening are removed, because each opening adds
    // them again.
    for (QAction* action : std::as_const(m_windowList)) {
        m_windowMenu->removeAction(action);
        action->deleteLater();
    }
    m_windowList.clear();
    const QList<QMdiSubWindow*> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (children.isEmpty())
        return;
    // The separator is recorded with the entries so that the next opening removes it too.
    m_windowList << m_windowMenu->addSeparator();
    for (QMdiSubWindow* child : children) {
        QAction* action = m_windowMenu->addAction(child->windowTitle());
        action->setCheckable(true);
        action->setChecked(child == m_mdi->activeSubWindow());
        // The QPointer guards against a window that closes while the menu is still offering it.
        connect(action, &QAction::triggered, m_mdi, [this, child = QPointer<QMdiSubWindow>(child)] {
            if (child)
                m_mdi->setActiveSubWindow(child);
        });
        m_windowList << action;
    }
}

void TFMain::setMode(bool detail)
{
    m_app->setDetailMode(detail);
    m_detail->setChecked(detail);
    m_summary->setChecked(!detail);
    // The Summarisation command depends on the mode, so the commands are updated.
    updateViewCommands();
}

void TFMain::checkTables()
{
    // The mode is the configuration's of the chosen database, year and store.
    setMode(m_app->detailMode());
    // The switches are enabled again before the checks decide.
    m_detail->setEnabled(true);
    m_summary->setEnabled(true);
    const QString directory = m_app->getStockPath();
    // Both tables are looked up in the stock directory through the table file resolution.
    const bool noMovements = !QFileInfo(TableFile::resolve(directory, QStringLiteral("pohyby.db"))).isFile();
    const bool noSummaries = !QFileInfo(TableFile::resolve(directory, QStringLiteral("sumar.db"))).isFile();
    // Missing movements force the monthly mode, and missing summaries force the daily mode. In
    // either case the switches are disabled. When both are missing, the daily mode of the second
    // check prevails and a warning is shown.
    if (noMovements) {
        setMode(false);
        m_detail->setEnabled(false);
        m_summary->setEnabled(false);
    }
    if (noSummaries) {
        setMode(true);
        m_detail->setEnabled(false);
        m_summary->setEnabled(false);
    }
    if (noMovements && noSummaries)
        Prompter::current().message(QStringLiteral("Chýbajú dátové tabuľky !"), m_app->appTitle(),
                                    Prompter::Icon::Warning);
    updateCaption();
}

void TFMain::updateCaption()
{
    setWindowTitle(m_app->getCaption());
}

void TFMain::updateStatusBar()
{
    m_versionPanel->setText(m_app->getTitleVersion());
}

// ---- data modules ----

bool TFMain::createDataModules()
{
    // The old module is dropped first, so a failure leaves no data module. The daily summarisation
    // and the code-list refresh both test for this.
    m_dm.reset();
    QString cause;
    try {
        // An index lost to a reindexing that did not finish is added again before the tables open.
        TdmoVaxol::restoreMissingIndexes(m_app->getStockPath(), m_app->databasePath());
        m_dm = std::make_unique<TDM>(*m_app);
        return true;
    } catch (const TableInUseError& e) {
        // Another program runs a year-wide command: the database is sound, only busy.
        Prompter::current().error(e.message());
        return false;
    } catch (const UserError& e) {
        cause = e.message();
    }
    // Any other failure suggests reindexing, with its cause appended when there is one.
    Prompter::current().ask(QStringLiteral("Nekonzistentná databáza"),
                            QStringLiteral("Skuste spustit reindexáciu databázy.") +
                                (cause.isEmpty() ? QString() : QStringLiteral("\n\n") + cause),
                            Prompter::Icon::Warning, Prompter::Ok);
    return false;
}

void TFMain::freeDataModules()
{
    m_dm.reset();
}

// ---- year-wide commands ----

TransferCommands::Hooks TFMain::dataModuleHooks()
{
    TransferCommands::Hooks hooks;
    // The transfer commands close the main data module while they work and open it again
    // afterwards.
    hooks.releaseMainData = [this] { freeDataModules(); };
    hooks.restoreMainData = [this] { createDataModules(); };
    return hooks;
}

void TFMain::copyFromOtherInstallation()
{
    TransferCommands::fromOtherInstallation(*m_app, dataModuleHooks());
    // The copied tables may change which tables exist and so the mode.
    checkTables();
}

void TFMain::transferFromWarehouse()
{
    TransferCommands::fromWarehouse(
        *m_app, [this](TDMY& transfer) { return TfrmImpStockDlg::runTransferDialog(*m_app, transfer, this); },
        dataModuleHooks());
    // The transfer may change the caption as well as the tables.
    updateCaption();
    checkTables();
}

void TFMain::transferStock()
{
    TransferCommands::fromStock(*m_app, dataModuleHooks());
    checkTables();
}

void TFMain::processYear()
{
    if (!Prompter::current().confirm(QStringLiteral("Chcete naozaj vykonať spracovanie údajov za rok ") +
                                         m_app->year() + QStringLiteral("?"),
                                     m_app->appTitle()))
        return;
    try {
        // The lock covers the store and the year, and it is released when the try block ends.
        const InstallationLock lock(*m_app, InstallationLock::Reach::StoreAndYear);
        // A failed part has shown its message; the year stays as far as the run got.
        static_cast<void>(m_dba->buildSummaries());
    } catch (const TVaxolException& e) {
        Prompter::current().error(e.message());
    }
    // This runs even after a failure, because a partial run may have created the summary table.
    checkTables();
}

void TFMain::reindex()
{
    // The main tables are closed before reindexing and reopened afterwards, even when the
    // reindexing failed.
    freeDataModules();
    try {
        TdmoVaxol::reindexAll(*m_app);
    } catch (const TVaxolException& e) {
        Prompter::current().error(e.message());
    }
    createDataModules();
}

void TFMain::chooseYear()
{
    // The data module is recreated and the tables rechecked whether the selection was accepted or
    // cancelled.
    freeDataModules();
    TFOpen selection(*m_app, this);
    selection.exec();
    updateCaption();
    createDataModules();
    checkTables();
}

void TFMain::exchangeData(bool import, TDataPort::Kind kind)
{
    TDataPort port(*m_app);
    TDataPort::Hooks hooks;
    hooks.releaseMainData = [this] { freeDataModules(); };
    hooks.restoreMainData = [this] { createDataModules(); };
    // The group dialog reads the groups from the database path and returns the chosen code and
    // name by reference.
    hooks.chooseGroup = [this](int& code, QString& name) {
        return GroupChoiceDialog::ask(m_app->databasePath(), this, code, name);
    };
    try {
        if (!import)
            port.exportCommand(kind, hooks);
        else if (port.importCommand(kind, hooks) && kind != TDataPort::Kind::Analysis)
            checkTables(); // the imported tables decide the mode and the title
    } catch (const TVaxolException& e) {
        Prompter::current().error(e.message());
    } catch (const EngineError& e) {
        // Errors from the table engine are shown like the application's own.
        Prompter::current().error(e.message());
    }
}

void TFMain::editDirectories()
{
    TFKonfAdr directories(*m_app, this);
    // Only an accepted dialog refreshes the status bar panel.
    if (directories.exec() == QDialog::Accepted)
        updateStatusBar();
}

void TFMain::printerSetup()
{
    m_printer->setUp(this);
}

void TFMain::about()
{
    // The box keeps its layout's size and has no size grip.
    QDialog box(this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setWindowTitle(QStringLiteral("O aplikácii ..."));
    auto* layout = new QVBoxLayout(&box);
    for (const QString& line : {QStringLiteral("Skladový informačný monitor"), m_app->appTitle(),
                                QStringLiteral("Verzia ") + m_app->fileVersion()}) {
        auto* label = new QLabel(line, &box);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox(&box);
    buttons->addButton(QStringLiteral("Zavri"), QDialogButtonBox::AcceptRole);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    box.exec();
}

// ---- closing ----

void TFMain::closeEvent(QCloseEvent* event)
{
    if (!Prompter::current().confirm(QStringLiteral("Chcete naozaj ukončiť program ?"), m_app->appTitle())) {
        event->ignore();
        return;
    }
    // While the children close, activation changes must not update the menus.
    QObject::disconnect(m_menuStateRule);
    // A child may refuse to close, so the children still visible are counted afterwards.
    m_mdi->closeAllSubWindows();
    bool kept = false;
    for (const QMdiSubWindow* child : m_mdi->subWindowList())
        kept = kept || (child && !child->isHidden());
    if (kept) {
        // A window with unsaved changes was kept open by its user: the program goes on.
        registerMenuStateRule();
        updateMenuState();
        event->ignore();
        return;
    }
    // The placement is saved before the data module is freed and the settings are written.
    m_placement->save(this);
    freeDataModules();
    try {
        m_app->saveSettings();
    } catch (const TVaxolException& e) {
        // A failure to save the settings is reported, but the program still closes.
        Prompter::current().error(e.message(), m_app->appTitle());
    }
    event->accept();
}
