/*
 * Builds and runs the code-lists window: a bottom tool row above a tab widget with one page per
 * group kind, then the goods items and the firms. Each page's grid is bound to a data set of the
 * TDCisel it owns. Switching tabs rebinds the tool row's export to that page's data set. Button,
 * key and click actions go through guarded(), which shows engine errors instead of letting them
 * escape. Actions that re-read or print a group kind save that kind's pending edit first. Closing
 * asks the edit state about each pending change.
 */
#include "TFCisel.h"

#include "app/BusyCursor.h"
#include "app/Prompter.h"
#include "app/Registry.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "controls/BottomPanel.h"
#include "controls/DataGrid.h"
#include "controls/EditStateButtons.h"
#include "controls/FormPlacement.h"
#include "controls/TwoListDialog.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "reports/SummaryReports.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using O = GridColumn::Order;

// kStorage is the form's storage key, kItemsOrder is the value name under which the goods order is
// kept, and kGroupGrids holds the grid names in kind order.
const QString kStorage = QStringLiteral("Ciselniky");
const QString kItemsOrder = QStringLiteral("SkladPol.IndexFieldNames");
const char* const kGroupGrids[] = {"SkTov", "SkZak", "SkZas"};

GridColumn col(const char* title, const char* field, int width, O order, DisplayFormat format = DisplayFormat::Plain)
{
    return {QString::fromUtf8(title), QString::fromLatin1(field), width, format, true, order};
}

// The colours of the tracked flag: grey text for "N", a pink row for an undecided one (dark red
// text in the highlighted row).
void trackingColours(const DataSetModel::Cell& cell, DataSetModel::CellColours& colours)
{
    // A tracked item keeps the grid's default colours.
    switch (TDCisel::tracking(cell.value(QStringLiteral("ZAUJEM")))) {
    case TDCisel::Tracking::NotTracked:
        if (!cell.highlighted)
            colours.text = QColor(192, 192, 192);
        break;
    case TDCisel::Tracking::Undecided:
        colours.background = QColor(254, 190, 192);
        if (cell.highlighted)
            colours.text = QColor(128, 0, 0);
        break;
    case TDCisel::Tracking::Tracked:
        break;
    }
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A page: the grid on the left, the buttons in a column on the right.
QWidget* page(DataGrid* grid, const QList<QPushButton*>& buttons, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* layout = new QHBoxLayout(w);
    // The grid and the buttons are re-parented to the page widget, so they live and die with it.
    grid->setParent(w);
    layout->addWidget(grid, 1);
    auto* column = new QVBoxLayout;
    for (QPushButton* b : buttons) {
        b->setParent(w);
        column->addWidget(b);
    }
    // The stretch keeps the buttons packed at the top of their column.
    column->addStretch(1);
    layout->addLayout(column);
    return w;
}

} // namespace

TFCisel::TFCisel(TRukApplication& app, QWidget* parent) : QWidget(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Číselníky"));
    // Qt deletes the widget when it closes, and the unique_ptr then deletes the data and its
    // tables.
    setAttribute(Qt::WA_DeleteOnClose);
    m_data = std::make_unique<TDCisel>(app.databasePath(), app.getStockPath());
    // The saved goods order is applied before open(), so the items are first read in that order.
    const QString itemsOrder = Registry::readString(app.getFormsKey(kStorage), kItemsOrder);
    if (!itemsOrder.isEmpty())
        m_data->orderItems(itemsOrder);
    m_data->open();
    // By default the dialog is run modally, and only an accepted dialog counts as true.
    m_dialogRunner = [](TwoListDialog& dialog) { return dialog.exec() == QDialog::Accepted; };

    m_toolRow = new BottomPanel(this);
    m_toolRow->exportButton()->setToolTip(QStringLiteral("Export do súboru"));
    m_toolRow->closeButton()->setToolTip(QStringLiteral("Zavri číselníky"));
    auto* help = new QToolButton(m_toolRow);
    help->setObjectName(QStringLiteral("helpButton"));
    help->setText(QStringLiteral("?"));
    help->setEnabled(false);
    m_toolRow->layout()->addWidget(help);
    connect(m_toolRow, &BottomPanel::closeClicked, this, &QWidget::close);
    connect(m_toolRow, &BottomPanel::exportClicked, this, &TFCisel::exportCurrent);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Notebook"));
    // The tab order must match the page constants (the kinds 0..2, then ItemsPage and FirmsPage),
    // because dataSet() and m_grids are indexed by tab index.
    for (int kind = 0; kind < TDCisel::KindCount; ++kind)
        m_pages->addTab(buildGroupPage(kind), TDCisel::pageCaption(kind));
    m_pages->addTab(buildItemsPage(), QStringLiteral("Skladové položky"));
    m_pages->addTab(buildFirmsPage(), QStringLiteral("Firmy"));
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) { m_toolRow->setDataSet(dataSet(index)); });
    // In stock-only mode every tab except the stock groups page is disabled.
    if (app.stockOnly())
        for (int i = 0; i < m_pages->count(); ++i)
            m_pages->setTabEnabled(i, i == StockGroupsPage);

    // The close question about a kind shows its page first.
    connect(&m_data->editState(), &EditState::aboutToAsk, this, [this](int kind) { m_pages->setCurrentIndex(kind); });
    connect(m_data.get(), &TDCisel::groupsChanged, this, &TFCisel::updateGroupButtons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolRow);
    layout->addWidget(m_pages, 1);

    // Sets each kind's Vymaž, Zostava and Zákaznici buttons from whether the kind has groups at
    // open.
    for (int kind = 0; kind < TDCisel::KindCount; ++kind)
        updateGroupButtons(kind);
    // The four mark buttons are enabled only if goods items exist when the window opens.
    const bool items = !m_data->goodsItems().isEmpty();
    for (QPushButton* b : m_markButtons)
        b->setEnabled(items);
    reopened();
    // The tool row is bound explicitly because QTabWidget emits currentChanged only on an actual
    // change, and the starting tab may already be current.
    m_toolRow->setDataSet(dataSet(m_pages->currentIndex()));
    FormPlacement::attach(this, app.getFormsKey(), kStorage);
}

TFCisel::~TFCisel() = default;

QWidget* TFCisel::buildGroupPage(int kind)
{
    auto* grid = new DataGrid(this);
    grid->setObjectName(QString::fromLatin1(kGroupGrids[kind]));
    grid->setDataSet(&m_data->groups(kind));
    GridColumn name = col("Názov skupiny", "NAZOV", 260, O::Ascending);
    name.readOnly = false;
    grid->setColumns({col("Kód", "KOD", 45, O::Ascending, DisplayFormat::Code), name});
    grid->setReadOnly(false);
    grid->setOrderField(QStringLiteral("NAZOV"));
    // The direction flag of the request is ignored; a group kind is always ordered by code or by
    // name.
    connect(grid, &DataGrid::orderRequested, this,
            [this, kind](const QString& field, bool) { orderGroups(kind, field); });
    m_grids[kind] = grid;

    GroupButtons& b = m_groupButtons[kind];
    b.save = button(QStringLiteral("Uložiť zmeny"), "saveButton", this);
    b.cancel = button(QStringLiteral("Zrušiť zmeny"), "cancelButton", this);
    b.remove = button(QStringLiteral("Vymaž"), "deleteButton", this);
    b.report = button(QStringLiteral("Zostava"), "reportButton", this);
    // Uložiť and Zrušiť act on the edit-state group whose index equals the kind.
    EditStateButtons::bind(m_data->editState(), b.save, b.cancel, kind);
    connect(b.remove, &QPushButton::clicked, this, [this, kind] { deleteGroup(kind); });
    connect(b.report, &QPushButton::clicked, this, [this, kind] { printGroups(kind); });
    QList<QPushButton*> buttons{b.save, b.cancel, b.remove, b.report};
    // Only the customer groups page gets the Zákaznici button, and updateGroupButtons touches it
    // only for that kind.
    if (kind == TDCisel::CustomerGroups) {
        m_customersButton = button(QStringLiteral("Zákaznici"), "customersButton", this);
        connect(m_customersButton, &QPushButton::clicked, this, &TFCisel::assignCustomers);
        buttons << m_customersButton;
    }
    return page(grid, buttons, m_pages);
}

QWidget* TFCisel::buildItemsPage()
{
    auto* grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("SkladPol"));
    grid->setDataSet(&m_data->goodsItems());
    grid->setColumns({col("Kód", "IDCIS", 70, O::Ascending, DisplayFormat::Code),
                      col("Číslo", "SHORTNAME", 110, O::Ascending), col("Názov tovaru", "NAZOV", 260, O::Ascending),
                      col("Sledovať", "BZaujem", 70, O::None)});
    grid->setReadOnly(true);
    grid->setColourHook(trackingColours);
    // The filter lets this window catch F3 on the goods grid.
    grid->installEventFilter(this);
    connect(grid, &DataGrid::orderRequested, this, [this](const QString& field, bool) { orderItems(field); });
    // The header's order mark is taken from the table's current order, which may be the one
    // restored from the registry.
    const QStringList order = m_data->goodsItems().orderFields();
    if (!order.isEmpty())
        grid->setOrderField(order.first());
    m_grids[ItemsPage] = grid;

    const char* texts[] = {"Označ", "Vymaž", "Označ všetky", "Vymaž všetky"};
    const char* names[] = {"markButton", "unmarkButton", "markAllButton", "unmarkAllButton"};
    for (int i = 0; i < 4; ++i)
        m_markButtons[i] = button(QString::fromUtf8(texts[i]), names[i], this);
    connect(m_markButtons[0], &QPushButton::clicked, this,
            [this] { guarded([this] { m_data->setItemTracked(true); }); });
    connect(m_markButtons[1], &QPushButton::clicked, this,
            [this] { guarded([this] { m_data->setItemTracked(false); }); });
    connect(m_markButtons[2], &QPushButton::clicked, this, [this] { guarded([this] { m_data->markAllItems(true); }); });
    connect(m_markButtons[3], &QPushButton::clicked, this,
            [this] { guarded([this] { m_data->markAllItems(false); }); });
    return page(grid, {m_markButtons.begin(), m_markButtons.end()}, m_pages);
}

QWidget* TFCisel::buildFirmsPage()
{
    auto* grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("Firmy"));
    grid->setDataSet(&m_data->firms());
    grid->setColumns({col("Kód", "IDCIS", 70, O::Ascending, DisplayFormat::Code), col("Číslo", "ICO", 90, O::Ascending),
                      col("Názov firmy", "NAME", 280, O::Ascending), col("Sledovať", "BZAUJEM", 70, O::None),
                      col("A Zákazník", "AZAKAZ", 80, O::None)});
    grid->setReadOnly(true);
    // Single-cell selection lets the current column decide what F3 toggles.
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setColourHook(trackingColours);
    grid->setOrderField(QStringLiteral("IDCIS"));
    grid->installEventFilter(this);
    connect(grid, &DataGrid::orderRequested, this, [this, grid](const QString& field, bool) {
        guarded([&] { m_data->orderFirms(field); });
        grid->setOrderField(field);
    });
    // A double-click toggles the flag of the clicked column.
    connect(grid, &QAbstractItemView::doubleClicked, this, &TFCisel::firmClicked);
    m_grids[FirmsPage] = grid;
    return page(grid, {}, m_pages);
}

DataSet* TFCisel::dataSet(int page) const
{
    // Group pages map to their kind's view, and pages 3 and 4 map to items and firms; any other
    // index gives null, which makes export do nothing.
    if (page >= 0 && page < TDCisel::KindCount)
        return &m_data->groups(page);
    if (page == ItemsPage)
        return &m_data->goodsItems();
    if (page == FirmsPage)
        return &m_data->firms();
    return nullptr;
}

void TFCisel::reopened()
{
    m_pages->setCurrentIndex(m_app.stockOnly() ? StockGroupsPage : GoodsGroupsPage);
}

void TFCisel::guarded(const std::function<void()>& action)
{
    // Only EngineError and TVaxolException are shown; any other exception reaches the caller.
    try {
        action();
    } catch (const EngineError& e) {
        Prompter::current().error(e.message());
    } catch (const TVaxolException& e) {
        Prompter::current().error(e.message());
    }
}

void TFCisel::updateGroupButtons(int kind)
{
    const bool any = m_data->hasGroups(kind);
    m_groupButtons[kind].remove->setEnabled(any);
    m_groupButtons[kind].report->setEnabled(any);
    if (kind == TDCisel::CustomerGroups)
        m_customersButton->setEnabled(any);
}

void TFCisel::orderGroups(int kind, const QString& field)
{
    // Re-reading the rows must not lose an edit.
    if (!m_data->editState().save(kind))
        return;
    guarded([&] { m_data->orderGroups(kind, field); });
    m_grids[kind]->setOrderField(field);
}

void TFCisel::orderItems(const QString& field)
{
    guarded([&] { m_data->orderItems(field); });
    m_grids[ItemsPage]->setOrderField(field);
    // Only the last chosen field is stored, and it is applied on the next construction.
    Registry::setValue(m_app.getFormsKey(kStorage), kItemsOrder, field);
}

void TFCisel::deleteGroup(int kind)
{
    guarded([&] { m_data->deleteGroup(kind); });
    // The buttons are updated even when nothing was deleted or the deletion failed.
    updateGroupButtons(kind);
}

void TFCisel::printGroups(int kind)
{
    // The kind's edit is saved first so that the report shows stored rows; if the save is refused,
    // nothing is printed.
    if (!m_data->editState().save(kind))
        return;
    DataSet& groups = m_data->groups(kind);
    std::unique_ptr<GroupListReport> report;
    // Each kind gets its own report class, and any kind other than goods or customers gets the
    // stock one.
    switch (kind) {
    case TDCisel::GoodsGroups:
        report = std::make_unique<TrptSkTov>(groups);
        break;
    case TDCisel::CustomerGroups:
        report = std::make_unique<TrptSkZak>(groups);
        break;
    default:
        report = std::make_unique<TrptSkZas>(groups);
        break;
    }
    // When a sink is set, it receives the report and the data set instead of a preview.
    if (m_sink)
        m_sink(report->report(), groups);
    else
        report->preview(this);
}

void TFCisel::assignCustomers()
{
    const int kind = TDCisel::CustomerGroups;
    Table& groups = m_data->groups(kind);
    // A new group is saved first, so that its members belong to a stored group.
    if (!m_data->editState().save(kind) || !groups.isActive() || groups.isEmpty())
        return;
    // The code is read after the save, so a group inserted just now already has the code given by
    // nextCode.
    const int code = int(groups.value(QStringLiteral("KOD")).toLongLong());
    TwoListDialog::Texts texts;
    texts.title = QStringLiteral("Zákaznícka skupina ") + groups.value(QStringLiteral("NAZOV")).toString().trimmed();
    texts.membersCaption = QStringLiteral("Zákaznici v skupine");
    texts.othersCaption = QStringLiteral("Ostatní zákaznici");
    texts.cancelText = QStringLiteral("&Zruš");
    texts.membersSide = TwoListDialog::Side::Left;
    texts.sorted = true;
    TDCisel::Assignment lists;
    // BusyCursor only lasts for the load. A load error is shown and the dialog is not opened.
    try {
        BusyCursor busy;
        lists = m_data->loadMembers(code);
    } catch (const EngineError& e) {
        Prompter::current().error(e.message());
        return;
    }
    TwoListDialog dialog(texts, lists.members, lists.others, this);
    // A dialog that was not accepted leaves the memberships unchanged.
    if (!m_dialogRunner(dialog))
        return;
    guarded([&] {
        BusyCursor busy;
        // The labels the dialog returns are mapped to keys through the loadMembers call just
        // above.
        m_data->saveMembers(code, dialog.members(), dialog.others());
    });
}

void TFCisel::exportCurrent()
{
    const int current = m_pages->currentIndex();
    // Exports the page's data set with the widths of the grid at the same index.
    if (DataSet* ds = dataSet(current))
        m_app.exportDataSet(*ds, m_grids[current]->fieldWidths());
}

void TFCisel::firmClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Only the AZAKAZ and BZAUJEM columns react to a double-click; any other column does nothing.
    const QString field = m_grids[FirmsPage]->gridModel()->column(index.column()).field;
    if (field == QLatin1String("AZAKAZ"))
        guarded([this] { m_data->toggleFirmA(); });
    else if (field == QLatin1String("BZAUJEM"))
        guarded([this] { m_data->toggleFirmTracked(); });
}

bool TFCisel::eventFilter(QObject* watched, QEvent* event)
{
    // F3 is consumed on the goods and firms grids. On the firms grid, a current cell in AZAKAZ
    // toggles the A flag, and any other column toggles the tracked flag.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        if (watched == m_grids[ItemsPage]) {
            guarded([this] { m_data->toggleItemTracked(); });
            return true;
        }
        if (watched == m_grids[FirmsPage]) {
            const QModelIndex current = m_grids[FirmsPage]->currentIndex();
            const bool aColumn = current.isValid() && m_grids[FirmsPage]->gridModel()->column(current.column()).field ==
                                                          QLatin1String("AZAKAZ");
            guarded([this, aColumn] { aColumn ? m_data->toggleFirmA() : m_data->toggleFirmTracked(); });
            return true;
        }
    }
    // Other events and other watched objects go on to the default handling.
    return QWidget::eventFilter(watched, event);
}

void TFCisel::closeEvent(QCloseEvent* event)
{
    // queryClose asks about each kind with pending changes, and aboutToAsk shows that kind's page
    // first. A refusal ignores the event, so the window stays open.
    if (!m_data->editState().queryClose()) {
        event->ignore();
        return;
    }
    event->accept();
}
