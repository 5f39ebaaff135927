/*
 * Runs the stock records window: a read-only grid of stock items beside a detail area with an
 * inventory page, stock-group membership and per-group monthly totals. StockData owns every data
 * set; the grids, field editors and header bind to them, and the buttons turn into StockData
 * calls, charts and reports. A pending inventory edit is guarded on several paths: the before-post
 * hook commits the typed values, leaving the inventory page or toggling the detail asks StockData
 * first, and closing asks through queryClose. These paths share m_asking, so focus moves or
 * toggles caused while one question is open do not raise a second one.
 */
#include "TFZasoby.h"

#include "DetailHeader.h"
#include "GroupMembershipPage.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "controls/BottomPanel.h"
#include "controls/DataGrid.h"
#include "controls/EditStateButtons.h"
#include "controls/FieldEdits.h"
#include "controls/FormPlacement.h"
#include "engine/EngineError.h"
#include "reports/StockReports.h"
#include "views/TFChart.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using O = GridColumn::Order;

// Indexed by month minus one for months 1 to 12; gives the inventory row labels and the titles of
// the totals columns.
const char* const kMonths[] = {"Január", "Február", "Marec",     "Apríl",   "Máj",      "Jún",
                               "Júl",    "August",  "September", "Október", "November", "December"};

} // namespace

// The data is created and opened before any widget binds to its data sets, so each grid and editor
// sees an open set from the start.
TFZasoby::TFZasoby(TRukApplication& app, QWidget* parent) : QWidget(parent), m_app(app)
{
    setWindowTitle(StockData::caption());
    // Closing deletes the window, so closeEvent is the only place where a close can still be
    // refused.
    setAttribute(Qt::WA_DeleteOnClose);
    m_data = std::make_unique<StockData>(app);
    m_data->open();

    m_tools = new BottomPanel(this);
    m_tools->setDataSet(&m_data->stock());
    m_tools->closeButton()->setToolTip(QStringLiteral("Zavri zásoby"));
    m_detailSwitch = new QToolButton(m_tools);
    m_detailSwitch->setObjectName(QStringLiteral("DetailSwitch"));
    m_detailSwitch->setText(QStringLiteral("Detail"));
    m_detailSwitch->setToolTip(QStringLiteral("Zobrazenie bližších informácií o tovare."));
    m_detailSwitch->setCheckable(true);
    // Starts checked because the detail area starts visible; setDetailShown keeps the two in step.
    m_detailSwitch->setChecked(true);
    // The cast relies on BottomPanel's layout being a QHBoxLayout; index 1 puts the switch right
    // after that layout's first item.
    static_cast<QHBoxLayout*>(m_tools->layout())->insertWidget(1, m_detailSwitch);
    connect(m_detailSwitch, &QToolButton::toggled, this, &TFZasoby::setDetailShown);
    connect(m_tools, &BottomPanel::exportClicked, this, &TFZasoby::exportStock);
    connect(m_tools, &BottomPanel::closeClicked, this, &QWidget::close);

    m_stockGrid = new DataGrid(this);
    m_stockGrid->setObjectName(QStringLiteral("ZasobyGrid"));
    m_stockGrid->setDataSet(&m_data->stock());
    m_stockGrid->setColumns(
        {{QStringLiteral("Kód"), QStringLiteral("REF"), 60, DisplayFormat::Code, true, O::Ascending},
         {QStringLiteral("Číslo"), QStringLiteral("SHORTNAME"), 90, {}, true, O::Ascending},
         {QStringLiteral("Názov tovaru"), QStringLiteral("FULLNAME"), 200, {}, true, O::Ascending},
         {QStringLiteral("Jednotka"), QStringLiteral("UNIT"), 60, {}, true, O::Ascending},
         {QStringLiteral("DPH"), QStringLiteral("VATPERC"), 45, {}, true, O::Ascending}});
    m_stockGrid->setReadOnly(true);
    m_stockGrid->setOrderField(QStringLiteral("REF"));
    m_stockGrid->horizontalHeader()->setSectionsMovable(true);
    connect(m_stockGrid, &DataGrid::orderRequested, this, [this](const QString& field) {
        // ordered stays false when setOrder returns false or does not complete inside
        // showingErrors, so the grid's order marker stays on the previous field.
        bool ordered = false;
        Prompter::showingErrors([&] { ordered = m_data->setOrder(field); });
        if (ordered)
            m_stockGrid->setOrderField(field);
    });

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Retainer"));
    splitter->addWidget(m_stockGrid);
    splitter->addWidget(buildDetailArea());
    // Extra width goes to the detail area, not to the item grid.
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tools);
    layout->addWidget(splitter, 1);

    // A value typed into the inventory counts when the row is posted from elsewhere (the
    // navigator takes no focus); a refused value keeps the row in edit.
    m_data->stock().setBeforePost([this](DataSet&) {
        // Only the editable IPRICE and IWEIGHT editors are in this list, so the read-only
        // warehouse fields are never committed.
        for (FieldLineEdit* edit : std::as_const(m_inventoryEdits))
            if (!edit->commit())
                DataSet::abort();
    });
    // focusChanged fires for every focus move in the application, which is why focusMoved filters
    // it down to this window's inventory page.
    connect(qApp, &QApplication::focusChanged, this, &TFZasoby::focusMoved);
    // The splitter's object name "Retainer" is the same name passed here.
    FormPlacement::attach(this, app.getFormsKey(), QStringLiteral("Retainer"));
}

TFZasoby::~TFZasoby() = default;

QWidget* TFZasoby::buildDetailArea()
{
    m_detailArea = new QWidget(this);
    m_detailArea->setObjectName(QStringLiteral("DetailArea"));
    DataSet* stock = &m_data->stock();
    // Each entry pairs a caption with a stock field and its display format, shown for the current
    // item.
    auto* header = new DetailHeader(stock,
                                    {{"Čís.tovaru:", "REF", DisplayFormat::Code},
                                     {"Názov:", "FULLNAME", DisplayFormat::Plain},
                                     {"Jednotka:", "UNIT", DisplayFormat::Plain},
                                     {"DPH:", "VATPERC", DisplayFormat::Plain}},
                                    m_detailArea);

    m_pages = new QTabWidget(m_detailArea);
    m_inventoryPage = buildInventoryPage();
    m_pages->addTab(m_inventoryPage, QStringLiteral("Inventúra"));
    // Created without a parent; addTab reparents it to the tab widget, which then owns it.
    m_groupsPage = new GroupMembershipPage(m_data->groups(), QStringLiteral("Skupina zásob"),
                                           QStringLiteral("Názov skupiny zásob"), QStringLiteral("SkupinyGrid"));
    m_pages->addTab(m_groupsPage, QStringLiteral("Skupiny zásob"));
    // Tabs must be added in the order of PageIndex (inventory 0, groups 1, totals 2), since the
    // handler below compares the tab index with TotalsPage.
    m_pages->addTab(buildTotalsPage(), QStringLiteral("Sumáre"));
    // The totals are read again whenever their page comes up.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == TotalsPage)
            Prompter::showingErrors([this] { m_data->refreshTotals(); });
    });

    auto* layout = new QVBoxLayout(m_detailArea);
    layout->addWidget(header);
    layout->addWidget(m_pages, 1);
    return m_detailArea;
}

QWidget* TFZasoby::buildInventoryPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Inventura"));
    auto* grid = new QGridLayout;
    auto* warehouse = new QLabel(QStringLiteral("Sklad"), page);
    auto* inventory = new QLabel(QStringLiteral("Inventúra"), page);
    for (QLabel* l : {warehouse, inventory}) {
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    // Row 0 holds the group titles, row 1 the column titles and rows 2 to 13 the months; column 0
    // is the month name, columns 1–2 the warehouse values and 3–4 the inventory. March (m = 3),
    // for example, lands in row 4.
    grid->addWidget(warehouse, 0, 1, 1, 2);
    grid->addWidget(inventory, 0, 3, 1, 2);
    const char* titles[] = {"Stav v Sk", "Množstvo", "Stav v Sk", "Množstvo"};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(titles[c]), page), 1, c + 1, Qt::AlignCenter);
    DataSet* stock = &m_data->stock();
    for (int m = 1; m <= 12; ++m) {
        grid->addWidget(new QLabel(QString::fromUtf8(kMonths[m - 1]) + QLatin1Char(':'), page), m + 1, 0);
        const struct
        {
            const char* field;
            bool editable;
            DisplayFormat format;
        } cells[] = {{"PRICE%1", false, DisplayFormat::Money},
                     {"WEIGHT%1", false, DisplayFormat::Quantity},
                     {"IPRICE%1", true, DisplayFormat::Money},
                     {"IWEIGHT%1", true, DisplayFormat::Quantity}};
        for (int c = 0; c < 4; ++c) {
            // For m = 3 and c = 2 this gives "IPRICE3"; the same text becomes the object name that
            // inventoryEdit looks up.
            const QString field = QString::fromLatin1(cells[c].field).arg(m);
            auto* edit = new FieldLineEdit(page);
            edit->setObjectName(field);
            edit->setAlignment(Qt::AlignRight);
            // Editable cells are bound without a display format and collected for the before-post
            // commit; the warehouse cells are formatted, read-only, take no focus, so tabbing
            // skips them, and are refreshed at once to show the current row.
            if (cells[c].editable) {
                edit->bind(stock, field);
                m_inventoryEdits << edit;
            } else {
                edit->bind(stock, field, cells[c].format);
                edit->setReadOnly(true);
                edit->setFocusPolicy(Qt::NoFocus);
                edit->link()->refresh();
            }
            grid->addWidget(edit, m + 1, c + 1);
        }
    }
    m_save = new QPushButton(QStringLiteral("Uložiť"), page);
    m_cancel = new QPushButton(QStringLiteral("Zrušiť"), page);
    EditStateButtons::bind(m_data->editState(), m_save, m_cancel, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    // false selects slot 0 of the button arrays and the item's months.
    addMonthButtons(page, buttons, false);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TFZasoby::buildTotalsPage()
{
    auto* page = new QWidget;
    m_totalsGrid = new DataGrid(page);
    m_totalsGrid->setObjectName(QStringLiteral("SumareGrid"));
    m_totalsGrid->setReadOnly(true);
    GridColumns columns{{QStringLiteral("Skupina zásob"), QStringLiteral("NAZOV"), 160}};
    for (int m = 1; m <= 12; ++m) {
        const QString month = QString::fromUtf8(kMonths[m - 1]);
        // The May inventory column has always been titled with two blanks.
        const QString inventory = m == 5 ? QStringLiteral("Máj  I") : month + QStringLiteral(" I");
        // Each month adds its inventory column and then its warehouse column: month 1 gives
        // "Január I" on AIPRICE1 and "Január" on APRICE1, 25 columns in all.
        columns << GridColumn{inventory, QStringLiteral("AIPRICE%1").arg(m), 90, DisplayFormat::Money}
                << GridColumn{month, QStringLiteral("APRICE%1").arg(m), 90, DisplayFormat::Money};
    }
    m_totalsGrid->setColumns(columns);
    m_totalsGrid->setDataSet(&m_data->totals());
    // Keeps the group-name column in view while the 24 month columns scroll.
    m_totalsGrid->setFrozenColumns(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    addMonthButtons(page, buttons, true);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_totalsGrid, 1);
    layout->addLayout(buttons);
    return page;
}

void TFZasoby::addMonthButtons(QWidget* page, QHBoxLayout* row, bool totals)
{
    // Slot 0 holds the inventory page's buttons and slot 1 those of the totals page, matching the
    // page argument of the public button getters.
    const int i = totals ? 1 : 0;
    m_chart[i] = new QPushButton(QStringLiteral("   Graf  "), page);
    m_preview[i] = new QPushButton(QStringLiteral("  Náhľad"), page);
    m_print[i] = new QPushButton(QStringLiteral("      Tlač"), page);
    for (QPushButton* b : {m_chart[i], m_preview[i], m_print[i]})
        row->addWidget(b);
    connect(m_chart[i], &QPushButton::clicked, this, [this, totals] { showChart(totals); });
    connect(m_preview[i], &QPushButton::clicked, this, [this, totals] { printMonths(totals, true); });
    connect(m_print[i], &QPushButton::clicked, this, [this, totals] { printMonths(totals, false); });
}

FieldLineEdit* TFZasoby::inventoryEdit(const QString& field) const
{
    // findChild searches all descendants; upper-casing lets "iprice3" find the editor named
    // "IPRICE3". Returns null before the inventory page exists.
    return m_inventoryPage ? m_inventoryPage->findChild<FieldLineEdit*>(field.toUpper()) : nullptr;
}

void TFZasoby::focusMoved(QWidget* from, QWidget* to)
{
    // Only a move to another control of this window counts as leaving the inventory (not a
    // message box, not another window).
    if (m_asking || !from || !to || !m_inventoryPage->isAncestorOf(from) || m_inventoryPage->isAncestorOf(to) ||
        !isAncestorOf(to) || !m_data->isEditing())
        return;
    // Counts only a move from inside the inventory page to a control outside it but inside this
    // window, while an edit is pending.
    m_asking = true;
    m_data->askOnLeavingInventory();
    m_asking = false;
}

void TFZasoby::setDetailShown(bool shown)
{
    // A toggle caused while another question is open is left as it is and does not ask again.
    if (m_asking)
        return;
    m_asking = true;
    const bool go = m_data->askBeforeDetailSwitch();
    m_asking = false;
    // The button has already flipped; when the switch is refused it is flipped back under a signal
    // blocker, so toggled does not re-enter this method.
    if (!go) {
        const QSignalBlocker block(m_detailSwitch);
        m_detailSwitch->setChecked(!shown);
        return;
    }
    m_detailArea->setVisible(shown);
}

bool TFZasoby::savedForMonths()
{
    // True without saving when nothing is being edited; otherwise the result of save.
    return !m_data->isEditing() || m_data->save();
}

void TFZasoby::showChart(bool totals)
{
    // Group totals need no save; the item's months are read only after a pending inventory edit is
    // posted.
    if (!totals && !savedForMonths())
        return;
    Query* months = nullptr;
    Prompter::showingErrors([&] { months = totals ? &m_data->groupMonths() : &m_data->itemMonths(); });
    // months stays null when reading the query did not complete, and nothing is shown.
    if (!months)
        return;
    TFChart chart(this, m_app.getFormsKey());
    chart.SetMonthMode(true);
    const QString x = QStringLiteral("MESIAC");
    // For totals the title takes the current group's NAZOV and the series are AIPRICE against
    // APRICE; for an item it takes REF and FULLNAME and plots IPRICE against PRICE. An empty set
    // leaves only the prefix. Inventory is drawn red, the warehouse blue.
    if (totals) {
        Query& t = m_data->totals();
        chart.SetTitle(QStringLiteral("Skupina zásob ") +
                           (t.isEmpty() ? QString() : t.value(QStringLiteral("NAZOV")).toString().trimmed()),
                       m_app.year());
        chart.AddSeries(QStringLiteral("Inventúra"), *months, x, QStringLiteral("AIPRICE"), QColor(255, 0, 0));
        chart.AddSeries(QStringLiteral("Sklad"), *months, x, QStringLiteral("APRICE"), QColor(0, 0, 255));
    } else {
        Query& s = m_data->stock();
        chart.SetTitle(
            QStringLiteral("Zásoby ") +
                (s.isEmpty() ? QString()
                             : QStringLiteral("%1 %2").arg(s.value(QStringLiteral("REF")).toString(),
                                                           s.value(QStringLiteral("FULLNAME")).toString().trimmed())),
            m_app.year());
        chart.AddSeries(QStringLiteral("Inventúra"), *months, x, QStringLiteral("IPRICE"), QColor(255, 0, 0));
        chart.AddSeries(QStringLiteral("Sklad"), *months, x, QStringLiteral("PRICE"), QColor(0, 0, 255));
    }
    // The chart runs modally and is destroyed when exec returns.
    chart.exec();
}

void TFZasoby::printMonths(bool totals, bool preview)
{
    if (!totals && !savedForMonths())
        return;
    Query* months = nullptr;
    Prompter::showingErrors([&] { months = totals ? &m_data->groupMonths() : &m_data->itemMonths(); });
    if (!months)
        return;
    std::unique_ptr<SummaryReport> report;
    QString description;
    if (totals) {
        report = std::make_unique<StockGroupMonthsReport>(*months);
        Query& t = m_data->totals();
        if (!t.isEmpty())
            description =
                QStringLiteral("Skupina zásob: %1").arg(t.value(QStringLiteral("NAZOV")).toString().trimmed());
    } else {
        report = std::make_unique<StockMonthsReport>(*months);
        Query& s = m_data->stock();
        if (!s.isEmpty())
            description = QStringLiteral("Tovar: %1 %2")
                              .arg(s.value(QStringLiteral("REF")).toString(),
                                   s.value(QStringLiteral("FULLNAME")).toString().trimmed());
    }
    // description stays empty when the current item or group set is empty.
    report->setTexts(description, m_app.year());
    // A set sink takes precedence over both preview and printing and gets the report's bands with
    // the months query.
    if (m_sink)
        m_sink(report->report(), *months);
    else if (preview)
        report->preview(this);
    else
        report->print();
}

void TFZasoby::exportStock()
{
    // The grid's field widths are passed along with the stock set.
    m_app.exportDataSet(m_data->stock(), m_stockGrid->fieldWidths());
}

void TFZasoby::closeEvent(QCloseEvent* event)
{
    // An edit of the inventory is asked about instead of being dropped.
    m_asking = true;
    const bool close = m_data->queryClose();
    m_asking = false;
    if (!close) {
        // Ignoring the event keeps the window open, so WA_DeleteOnClose does not delete it.
        event->ignore();
        return;
    }
    // The data is closed only after the close has been accepted by queryClose.
    m_data->close();
    event->accept();
}
