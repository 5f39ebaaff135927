/*
 * Builds the goods window: a tool row (the panel's navigator, export and close, plus inserted
 * switches, cost fill, print and preview) above a splitter with the goods grid and a detail area.
 * The detail area holds a header bound to the current goods row and a tab widget. Its costs page
 * is always there, and three optional pages each appear only while their check box is on, which
 * also switches the page on in GoodsData. The detail switch and the edit switch exclude each
 * other: showing details hides editing and the cost fill. Calls into GoodsData go through
 * Prompter::showingErrors, so engine errors are shown rather than thrown.
 */
#include "TFTovary.h"

#include "CostFillDialog.h"
#include "DetailHeader.h"
#include "GoodsReportDialog.h"
#include "GroupMembershipPage.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "controls/BottomPanel.h"
#include "controls/DataGrid.h"
#include "controls/DateEdit.h"
#include "controls/FieldEdits.h"
#include "controls/FormPlacement.h"
#include "engine/EngineError.h"
#include "reports/GoodsReports.h"
#include "views/TFChart.h"
#include "views/TFSelectType.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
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

// Month names indexed from zero; month m (1 to 12) is kMonths[m - 1].
const char* const kMonths[] = {"Január", "Február", "Marec",     "Apríl",   "Máj",      "Jún",
                               "Júl",    "August",  "September", "Október", "November", "December"};

GridColumn col(const char* title, const char* field, int width, DisplayFormat format, O order = O::None)
{
    // Columns built here are always read-only; only goods columns can become editable.
    return {QString::fromUtf8(title), QString::fromLatin1(field), width, format, true, order};
}

// A column of the goods list: its order follows the list's rule; the code, name, VAT and unit
// are never edited.
GridColumn goodsColumn(const QString& title, const QString& field, int width, DisplayFormat format)
{
    // The column's sort marker follows GoodsData's rule for the field. For example, "REF" is fixed
    // and never edited, while "PRICE" becomes editable once the grid is writable.
    const GoodsData::Order order = GoodsData::orderOf(field);
    static const QStringList fixed{QStringLiteral("REF"), QStringLiteral("FULLNAME"), QStringLiteral("VATPERC"),
                                   QStringLiteral("UNIT")};
    return {title,
            field,
            width,
            format,
            fixed.contains(field),
            order == GoodsData::Order::Ascending    ? O::Ascending
            : order == GoodsData::Order::Descending ? O::Descending
                                                    : O::None};
}

FieldLineEdit* readOnlyEdit(QWidget* parent, DataSet* data, const QString& field, DisplayFormat format)
{
    auto* edit = new FieldLineEdit(parent);
    edit->bind(data, field, format);
    edit->setReadOnly(true);
    // Without focus the edit is skipped by Tab. The refresh makes it show the current row's value
    // at once.
    edit->setFocusPolicy(Qt::NoFocus);
    edit->link()->refresh();
    return edit;
}

} // namespace

TFTovary::TFTovary(TRukApplication& app, QWidget* parent) : QWidget(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Evidencia tovarov"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_data = std::make_unique<GoodsData>(app);
    // An engine error from open() leaves the constructor, so no window is built.
    m_data->open();

    // The tool row: navigator, the two switches, the fill, print and preview, export and close.
    m_tools = new BottomPanel(this);
    m_tools->setDataSet(&m_data->goods());
    m_tools->closeButton()->setToolTip(QStringLiteral("Zavri tovary"));
    m_detailSwitch = new QToolButton(m_tools);
    m_detailSwitch->setObjectName(QStringLiteral("DetailSwitch"));
    m_detailSwitch->setText(QStringLiteral("Detail"));
    m_detailSwitch->setToolTip(QStringLiteral("Zobrazenie bližších informácií o tovare."));
    m_detailSwitch->setCheckable(true);
    m_detailSwitch->setChecked(true);
    m_editSwitch = new QToolButton(m_tools);
    m_editSwitch->setObjectName(QStringLiteral("EditSwitch"));
    m_editSwitch->setText(QStringLiteral("Úpravy"));
    m_editSwitch->setToolTip(QStringLiteral("Aktualizácia výrobných cien"));
    m_editSwitch->setCheckable(true);
    m_fillButton = new QPushButton(QStringLiteral("Výr.náklady"), m_tools);
    m_fillButton->setToolTip(QStringLiteral("Automatické naplnenie výrobných nákladov"));
    m_printButton = new QPushButton(QStringLiteral("Tlač"), m_tools);
    m_previewButton = new QPushButton(QStringLiteral("Náhľad"), m_tools);
    // The panel's layout is taken to be a QHBoxLayout. Inserting from index 1 puts the five
    // widgets, in order, after the first item and ahead of export and close.
    auto* row = static_cast<QHBoxLayout*>(m_tools->layout());
    int at = 1;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_detailSwitch, m_editSwitch, m_fillButton, m_printButton, m_previewButton})
        row->insertWidget(at++, w);
    // The switches are connected after setting their states, so the initial setChecked(true) at
    // construction never reaches setDetailShown().
    connect(m_detailSwitch, &QToolButton::toggled, this, &TFTovary::setDetailShown);
    connect(m_editSwitch, &QToolButton::toggled, this, &TFTovary::setEditing);
    connect(m_fillButton, &QPushButton::clicked, this, &TFTovary::fillCosts);
    connect(m_printButton, &QPushButton::clicked, this, [this] { printReport(false); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { printReport(true); });
    connect(m_tools, &BottomPanel::exportClicked, this, &TFTovary::exportGoods);
    connect(m_tools, &BottomPanel::closeClicked, this, &QWidget::close);

    // The goods list.
    m_goodsGrid = new DataGrid(this);
    m_goodsGrid->setObjectName(QStringLiteral("TovaryGrid"));
    m_goodsGrid->setDataSet(&m_data->goods());
    GridColumns columns{
        goodsColumn(QStringLiteral("Kód"), QStringLiteral("REF"), 60, DisplayFormat::Code),
        goodsColumn(QStringLiteral("Číslo"), QStringLiteral("SHORTNAME"), 90, DisplayFormat::Plain),
        goodsColumn(QStringLiteral("Názov tovaru"), QStringLiteral("FULLNAME"), 200, DisplayFormat::Plain),
        goodsColumn(QStringLiteral("DPH"), QStringLiteral("VATPERC"), 45, DisplayFormat::Plain),
        goodsColumn(QStringLiteral("Jednotka"), QStringLiteral("UNIT"), 60, DisplayFormat::Plain),
        goodsColumn(QStringLiteral("Hmotnosť"), QStringLiteral("HMOTNOST"), 80,
                    DisplayFormat::pattern(QStringLiteral("#,##0.000"))),
        goodsColumn(QStringLiteral("Výr.náklady"), QStringLiteral("PRICE"), 90, DisplayFormat::Money)};
    // Twelve monthly cost columns follow the seven fixed ones, named by GoodsData::costField(m).
    for (int m = 1; m <= 12; ++m)
        columns << goodsColumn(QString::fromUtf8(kMonths[m - 1]), GoodsData::costField(m), 90, DisplayFormat::Money);
    m_goodsGrid->setColumns(columns);
    m_goodsGrid->setOrderField(QStringLiteral("REF"));
    // The grid stays read-only until the edit switch is turned on.
    m_goodsGrid->setReadOnly(true);
    m_goodsGrid->horizontalHeader()->setSectionsMovable(true);
    // The grid's sort marker moves only if GoodsData accepts the order; see orderGoods().
    connect(m_goodsGrid, &DataGrid::orderRequested, this, [this](const QString& field) { orderGoods(field); });

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Tovary"));
    splitter->addWidget(m_goodsGrid);
    splitter->addWidget(buildDetailArea());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tools);
    layout->addWidget(splitter, 1);

    // The details are visible at first: no editing, no fill.
    m_editSwitch->setVisible(false);
    m_fillButton->setVisible(false);
    FormPlacement::attach(this, app.getFormsKey(), QStringLiteral("Tovary"));
}

TFTovary::~TFTovary() = default;

QWidget* TFTovary::buildDetailArea()
{
    m_detailArea = new QWidget(this);
    m_detailArea->setObjectName(QStringLiteral("DetailArea"));
    DataSet* goods = &m_data->goods();

    auto* header = new DetailHeader(goods,
                                    {{"Čís.tovaru:", "REF", DisplayFormat::Code},
                                     {"Názov:", "FULLNAME", DisplayFormat::Plain},
                                     {"Jednotka:", "UNIT", DisplayFormat::Plain},
                                     {"DPH:", "VATPERC", DisplayFormat::Plain},
                                     {"Cena za j.:", "PRICE", DisplayFormat::Money}},
                                    m_detailArea);

    // Titles are indexed by GoodsData::Page, so their order must match the page values used for
    // m_pageWidgets and m_boxes.
    const char* boxTitles[] = {"Zákaznícke obraty", "Obraty", "Skupiny tovarov"};
    auto* boxes = new QHBoxLayout;
    m_pages = new QTabWidget(m_detailArea);
    // The costs page has no check box and is never hidden, so it is the fallback when the current
    // optional tab goes away.
    m_costsPage = buildCostsPage();
    m_pages->addTab(m_costsPage, QStringLiteral("Výrobné náklady"));
    m_pageWidgets[GoodsData::CustomerTurnover] = buildCustomerPage();
    m_pageWidgets[GoodsData::Turnover] = buildTurnoverPage();
    m_groupsPage = new GroupMembershipPage(m_data->groups(), QStringLiteral("Skupina tovarov"),
                                           QStringLiteral("Názov skupiny tovarov"), QStringLiteral("SkupinyGrid"));
    m_pageWidgets[GoodsData::Groups] = m_groupsPage;
    for (int p = 0; p < GoodsData::PageCount; ++p) {
        const auto page = GoodsData::Page(p);
        m_boxes[p] = new QCheckBox(QString::fromUtf8(boxTitles[p]), m_detailArea);
        boxes->addWidget(m_boxes[p]);
        m_pages->addTab(m_pageWidgets[p], QString::fromUtf8(boxTitles[p]));
        // Every optional tab starts hidden, matching its unchecked box.
        m_pages->setTabVisible(m_pages->indexOf(m_pageWidgets[p]), false);
        // The page is captured by value, so each box reports its own page.
        connect(m_boxes[p], &QCheckBox::toggled, this, [this, page](bool on) { pageBoxToggled(page, on); });
    }
    boxes->addStretch(1);

    auto* layout = new QVBoxLayout(m_detailArea);
    layout->addWidget(header);
    layout->addLayout(boxes);
    layout->addWidget(m_pages, 1);
    return m_detailArea;
}

QWidget* TFTovary::buildCostsPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (int m = 1; m <= 12; ++m) {
        auto* edit = readOnlyEdit(page, &m_data->goods(), GoodsData::costField(m), DisplayFormat::Money);
        edit->setObjectName(QStringLiteral("Cost%1").arg(m));
        form->addRow(QString::fromUtf8(kMonths[m - 1]) + QLatin1Char(':'), edit);
    }
    return page;
}

QWidget* TFTovary::buildCustomerPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_customerGrid = new DataGrid(page);
    m_customerGrid->setObjectName(QStringLiteral("ZakObratyGrid"));
    m_customerGrid->setReadOnly(true);
    Query& q = m_data->customerTurnover();
    const DisplayFormat qty = DisplayFormat::Quantity;
    // Detail mode is read once here, and it fixes this page's layout for the window's lifetime.
    if (m_data->detailMode()) {
        // The date filter of the movements.
        auto* filter = new QHBoxLayout;
        m_from = new DateEdit(page);
        m_to = new DateEdit(page);
        m_from->setObjectName(QStringLiteral("DatumOd"));
        m_to->setObjectName(QStringLiteral("DatumDo"));
        m_filterButton = new QPushButton(QStringLiteral("Vykonaj"), page);
        filter->addWidget(new QLabel(QStringLiteral("Od:"), page));
        filter->addWidget(m_from);
        filter->addWidget(new QLabel(QStringLiteral("do:"), page));
        filter->addWidget(m_to);
        filter->addWidget(m_filterButton);
        filter->addStretch(1);
        layout->addLayout(filter);
        connect(m_filterButton, &QPushButton::clicked, this, &TFTovary::applyDateFilter);
        m_customerGrid->setColumns({col("Kód odb.", "INTFIRMA", 60, DisplayFormat::Code),
                                    col("Odberateľ", "NAME", 200, DisplayFormat::Plain),
                                    col("Cena spolu", "CENASP", 100, DisplayFormat::Money, O::Descending),
                                    col("Množstvo", "MNSP", 90, qty, O::Descending)});
    } else {
        // In summary mode the page shows only the year as its period, with no date filter.
        layout->addWidget(new QLabel(QStringLiteral("Obdobie: ") + m_app.year(), page));
        m_customerGrid->setColumns({col("#", "INTFIRMA", 50, DisplayFormat::Code, O::Ascending),
                                    col("Názov firmy", "NAME", 200, DisplayFormat::Plain),
                                    col("Množstvo", "MNSP", 90, qty, O::Descending),
                                    col("Hmotnosť (kg)", "HMSP", 90, qty, O::Descending),
                                    col("Obrat", "OBRATSP", 100, DisplayFormat::Money, O::Descending),
                                    col("Zisk", "ZISKSP", 100, DisplayFormat::Money, O::Descending)});
    }
    m_customerGrid->setDataSet(&q);
    // q is a reference into GoodsData, which lives as long as the window, so capturing it by
    // reference is fine. A failure of setDetailOrder is shown by Prompter.
    connect(m_customerGrid, &DataGrid::orderRequested, this, [this, &q](const QString& field, bool descending) {
        Prompter::showingErrors([&] { m_data->setDetailOrder(q, field, descending); });
        m_customerGrid->setOrderField(field);
    });
    layout->addWidget(m_customerGrid, 1);
    return page;
}

QWidget* TFTovary::buildTurnoverPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_turnoverGrid = new DataGrid(page);
    m_turnoverGrid->setObjectName(QStringLiteral("ObratyGrid"));
    m_turnoverGrid->setReadOnly(true);
    Query& q = m_data->turnover();
    const DisplayFormat qty = DisplayFormat::Quantity;
    const DisplayFormat money = DisplayFormat::Money;
    if (m_data->detailMode()) {
        m_turnoverGrid->setColumns({col("Kód odb.", "INTFIRMA", 60, DisplayFormat::Code, O::Ascending),
                                    col("Odberateľ", "NAME", 180, DisplayFormat::Plain),
                                    col("Dátum", "DATUM", 80, DisplayFormat::Date, O::Ascending),
                                    col("Množstvo", "MNOZSTVO", 80, qty, O::Descending),
                                    col("Cena jedn.", "Unitprice", 90, money), col("Obrat", "CENA", 100, money),
                                    col("Zisk", "ZISK", 100, money)});
        layout->addWidget(m_turnoverGrid, 1);
    } else {
        m_turnoverGrid->setColumns({col("Mesiac", "NMESIAC", 90, DisplayFormat::Plain, O::Ascending),
                                    col("Množstvo", "MNOZSTVO", 90, qty, O::Descending),
                                    col("Hmotnosť (kg)", "HMOTNOST", 90, qty, O::Descending),
                                    col("Obrat", "OBRAT", 100, money, O::Descending),
                                    col("Zisk", "ZISK", 100, money, O::Descending)});
        layout->addWidget(m_turnoverGrid, 1);
        auto* totals = new QFormLayout;
        const struct
        {
            const char* label;
            const char* field;
        } rows[] = {{"Množstvo spolu:", "MNSP"},
                    {"Hmotnosť spolu:", "SHMOTNOST"},
                    {"Obrat spolu:", "SOBRAT"},
                    {"Zisk spolu:", "SZISK"}};
        for (const auto& r : rows) {
            auto* value = new QLabel(page);
            value->setObjectName(QString::fromLatin1(r.field));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            totals->addRow(QString::fromUtf8(r.label), value);
            m_totals << value;
        }
        auto* bottom = new QHBoxLayout;
        bottom->addLayout(totals);
        bottom->addStretch(1);
        m_chartButton = new QPushButton(QStringLiteral("   Graf  "), page);
        bottom->addWidget(m_chartButton, 0, Qt::AlignBottom);
        layout->addLayout(bottom);
        connect(m_chartButton, &QPushButton::clicked, this, &TFTovary::showChart);
        // Only summary mode has totals. They are refilled whenever the month totals query reports
        // changed data.
        connect(&m_data->monthTotals(), &DataSet::dataChanged, this, &TFTovary::fillTotals);
    }
    m_turnoverGrid->setDataSet(&q);
    connect(m_turnoverGrid, &DataGrid::orderRequested, this, [this, &q](const QString& field, bool descending) {
        Prompter::showingErrors([&] { m_data->setDetailOrder(q, field, descending); });
        m_turnoverGrid->setOrderField(field);
    });
    return page;
}

QLabel* TFTovary::totalLabel(const QString& field) const
{
    // Looks up a total label by its field name, ignoring case. Returns null when none matches,
    // which is always the case in detail mode, where m_totals is empty.
    for (QLabel* l : m_totals)
        if (l->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return l;
    return nullptr;
}

void TFTovary::fillTotals()
{
    Query& t = m_data->monthTotals();
    // When the query is closed or empty, every label gets the formatted null value instead of a
    // stale number.
    const bool any = t.isActive() && !t.isEmpty();
    for (QLabel* l : m_totals) {
        const QString field = l->objectName();
        const QVariant v = any ? t.value(field) : QVariant();
        // Weight totals use a pattern with "kg", the quantity total uses the quantity format, and
        // the profit and turnover totals use money.
        if (field == QLatin1String("SHMOTNOST"))
            l->setText(DisplayFormat::pattern(QStringLiteral("#,##0.00 kg")).format(v));
        else if (field == QLatin1String("MNSP"))
            l->setText(DisplayFormat(DisplayFormat::Quantity).format(v));
        else
            l->setText(DisplayFormat(DisplayFormat::Money).format(v));
    }
}

void TFTovary::pageBoxToggled(GoodsData::Page page, bool on)
{
    QWidget* w = m_pageWidgets[page];
    const int index = m_pages->indexOf(w);
    const bool wasCurrent = m_pages->currentWidget() == w;
    m_pages->setTabVisible(index, on);
    // A tab being shown becomes current. A hidden tab that was current hands over to the costs
    // page.
    if (on)
        m_pages->setCurrentWidget(w);
    else if (wasCurrent)
        m_pages->setCurrentWidget(m_costsPage);
    // GoodsData is told after the tab changes; an error from it is shown, but the tab keeps its
    // new visibility.
    Prompter::showingErrors([&] { m_data->setPageOn(page, on); });
}

void TFTovary::setDetailShown(bool shown)
{
    // When called directly with a state the switch does not have, checking the switch emits
    // toggled. That re-enters this method with matching states, so the work is done once.
    if (m_detailSwitch->isChecked() != shown) {
        m_detailSwitch->setChecked(shown); // comes back here
        return;
    }
    if (shown)
        m_editSwitch->setChecked(false);
    Prompter::showingErrors([&] { m_data->setDetailShown(shown); });
    m_detailArea->setVisible(shown);
    m_editSwitch->setVisible(!shown);
    m_fillButton->setVisible(!shown);
    if (shown)
        m_groupsPage->reloadGroups();
}

void TFTovary::setEditing(bool on)
{
    // Same re-entry pattern as setDetailShown(): the switch is set and its toggled signal calls
    // back in.
    if (m_editSwitch->isChecked() != on) {
        m_editSwitch->setChecked(on);
        return;
    }
    Query& goods = m_data->goods();
    // Leaving edit mode posts the pending row. A failed post is shown, and the grid still becomes
    // read-only.
    if (!on && goods.isActive() && goods.isEditing())
        Prompter::showingErrors([&] { goods.post(); });
    m_goodsGrid->setReadOnly(!on);
    // Cells are selected one by one while editing, and whole rows otherwise.
    m_goodsGrid->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void TFTovary::orderGoods(const QString& field)
{
    bool ordered = false;
    // If setOrder raises, ordered stays false and the grid's marker is left where it was.
    Prompter::showingErrors([&] { ordered = m_data->setOrder(field); });
    if (ordered)
        m_goodsGrid->setOrderField(field);
}

void TFTovary::fillCosts()
{
    CostFillDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted || !dialog.isComplete())
        return;
    // A source month of 0 stands for the defined cost. Otherwise the chosen month's cost is copied
    // into the target month.
    Prompter::showingErrors(
        [&] { m_data->fillCosts(dialog.targetMonth(), dialog.fromDefinedCost() ? 0 : dialog.sourceMonth()); });
}

void TFTovary::applyDateFilter()
{
    // The date edits exist only on the detail-mode customer page, so in summary mode this does
    // nothing.
    if (!m_from || !m_to)
        return;
    Prompter::showingErrors([this] { m_data->setDateFilter(m_from->date(), m_to->date()); });
}

void TFTovary::showChart()
{
    TFSelectType select(this);
    const TFSelectType::Choice choice = select.ask();
    if (!choice.accepted)
        return;
    Query& months = m_data->chartMonths();
    TFChart chart(this, m_app.getFormsKey());
    chart.SetMonthMode(true);
    Query& goods = m_data->goods();
    // The chart title names the current item as "REF FULLNAME" with the name trimmed. It is empty
    // when the list has no goods.
    const QString item =
        goods.isEmpty() ? QString()
                        : QStringLiteral("%1 %2").arg(goods.value(QStringLiteral("REF")).toString(),
                                                      goods.value(QStringLiteral("FULLNAME")).toString().trimmed());
    chart.SetTitle(QStringLiteral("Mesačné obraty tovaru ") + item, m_app.year());
    const QString x = QStringLiteral("MESIAC");
    // Each chosen series is drawn from the chart months query on the "MESIAC" axis: turnover in
    // red, profit in green and weight in blue.
    if (choice.turnover)
        chart.AddSeries(QStringLiteral("Obraty"), months, x, QStringLiteral("OBRAT"), QColor(255, 0, 0));
    if (choice.profit)
        chart.AddSeries(QStringLiteral("Zisk"), months, x, QStringLiteral("ZISK"), QColor(0, 128, 0));
    if (choice.weight)
        chart.AddSeries(QStringLiteral("Hmotnosť"), months, x, QStringLiteral("HMOTNOST"), QColor(0, 0, 255));
    chart.exec();
}

void TFTovary::printReport(bool preview)
{
    GoodsReportDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Query& goods = m_data->goods();
    // A row still being edited is posted first, so the printout includes it.
    if (goods.isEditing())
        Prompter::showingErrors([&] { goods.post(); });
    std::unique_ptr<SummaryReport> report;
    if (dialog.choice() == GoodsReportDialog::ProductionCosts)
        report = std::make_unique<ProductionCostReport>(goods);
    else
        report = std::make_unique<GoodsListReport>(goods);
    report->setTexts(QStringLiteral("Sklad: ") + m_app.stockId(), m_app.year());
    // The report is sorted in the same order as the goods list.
    report->report().setOrderField(m_data->orderField());
    // A set sink takes the report in place of both preview and print.
    if (m_sink)
        m_sink(report->report(), goods);
    else if (preview)
        report->preview(this);
    else
        report->print();
}

void TFTovary::exportGoods()
{
    // The export uses the column widths of the goods grid.
    m_app.exportDataSet(m_data->goods(), m_goodsGrid->fieldWidths());
}

void TFTovary::closeEvent(QCloseEvent* event)
{
    // When queryClose refuses, the window stays open with its data untouched. Otherwise the data
    // is closed before the window goes.
    if (!m_data->queryClose()) {
        event->ignore();
        return;
    }
    m_data->close();
    event->accept();
}
