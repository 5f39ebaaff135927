/*
 * Builds the monthly turnover browser over one MonthlyTurnoverData. A splitter holds the months
 * grid and a panel of yearly totals and averages on the left, and four detail grids as tabs on the
 * right. Scrolling the months set calls followMonth, so the details track the current month. Each
 * grid's events pass through eventFilter here, so focusing a grid moves the bottom panel's
 * navigator and export to that grid's set. The layout is restored at the end of construction and
 * saved once, on close or at destruction, under the SumObraty key.
 */
#include "TFSObraty.h"

#include "MonthlyTurnoverReport.h"
#include "TFChart.h"
#include "TFSelectType.h"
#include "app/Registry.h"
#include "app/TRukApplication.h"
#include "controls/BottomPanel.h"
#include "controls/DataGrid.h"
#include "controls/FormPlacement.h"
#include "reports/ReportFormats.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Set = MonthlyTurnoverData::Set;
using O = GridColumn::Order;
// Shorthands for the column lists below, where every column states its own fixed direction.
constexpr auto Asc = O::Ascending;
constexpr auto Desc = O::Descending;

// The order is given per column here rather than asked of the data object.
GridColumn col(const char* title, const char* field, int width, DisplayFormat format, O order)
{
    return {QString::fromUtf8(title), QString::fromLatin1(field), width, format, true, order};
}

// Indexed by MonthlyTurnoverData::Set, months first; the tabs take the four sets that follow.
const char* const kGridNames[] = {"Mesiace", "Zakaznici", "Tovary", "ZakSkup", "TovSkup"};
const QString kStorage = QStringLiteral("SumObraty");

} // namespace

TFSObraty::TFSObraty(TRukApplication& app, QWidget* parent) : QWidget(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Mesačné obraty"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The result sets must be open before buildGrids binds the grids to them.
    m_data = std::make_unique<MonthlyTurnoverData>(app.getStockPath(), app.databasePath());
    m_data->open();

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("LeftPanel"));
    auto* left = new QWidget(m_splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // Added after the left widget, so it becomes the splitter's second pane; setStretchFactor(1,
    // 1) below gives that pane the extra width.
    m_tabs = new QTabWidget(m_splitter);
    buildGrids();
    leftLayout->addWidget(m_grids[MonthlyTurnoverData::Months], 1);

    // The year panel: totals and monthly averages.
    auto* year = new QGridLayout;
    // Row 0 holds these column titles in columns 1 to 4; column 0 holds the row titles.
    const char* titles[] = {"Obrat", "Zisk", "Zisk z obratu", "Hmotnosť [kg]"};
    for (int c = 0; c < 4; ++c)
        year->addWidget(new QLabel(QString::fromUtf8(titles[c]), left), 0, c + 1);
    year->addWidget(new QLabel(QStringLiteral("Ročne"), left), 1, 0);
    year->addWidget(new QLabel(QStringLiteral("Mesačne"), left), 2, 0);
    // Each edit is named after the year set's field it shows, and fillYearPanel and yearEdit find
    // it by that name. The averages row has no profit-from-turnover field, so row 2, column 3
    // stays empty.
    const struct
    {
        const char* field;
        int row;
        int column;
    } edits[] = {{"SOBRAT", 1, 1},   {"SZISK", 1, 2},   {"SZISKZOBRATU", 1, 3}, {"SHMOTNOST", 1, 4},
                 {"AVGOBRAT", 2, 1}, {"AVGZISK", 2, 2}, {"AVGHMOTNOST", 2, 4}};
    for (const auto& e : edits) {
        auto* edit = new QLineEdit(left);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        edit->setObjectName(QString::fromLatin1(e.field));
        year->addWidget(edit, e.row, e.column);
        m_yearEdits << edit;
    }
    leftLayout->addLayout(year);
    // Filled once, here, after every edit exists.
    fillYearPanel();

    const char* tabTitles[] = {"Zákazníci", "Tovary", "Zákaznícke skupiny", "Tovarové skupiny"};
    // Tab i shows set i + 1; printMonthly relies on this to map the current tab back to a set.
    for (int i = 0; i < 4; ++i)
        m_tabs->addTab(m_grids[i + 1], QString::fromUtf8(tabTitles[i]));
    m_splitter->setStretchFactor(1, 1);

    m_panel = new BottomPanel(this);
    m_panel->closeButton()->setToolTip(QStringLiteral("Zavri obraty"));
    m_panel->closeButton()->setStatusTip(QStringLiteral("Ukončenie práce s obratmi."));
    m_panel->exportButton()->setToolTip(QStringLiteral("Export do súboru"));
    m_chartButton = new QPushButton(QStringLiteral("   Graf  "), m_panel);
    m_yearlyButton = new QPushButton(QStringLiteral("&Ročný"), m_panel);
    m_monthlyButton = new QPushButton(QStringLiteral("&Mesačný"), m_panel);
    // Appended after the panel's own buttons.
    for (QPushButton* b : {m_chartButton, m_yearlyButton, m_monthlyButton})
        m_panel->layout()->addWidget(b);
    connect(m_panel, &BottomPanel::closeClicked, this, &QWidget::close);
    connect(m_panel, &BottomPanel::exportClicked, this, &TFSObraty::exportCurrent);
    connect(m_chartButton, &QPushButton::clicked, this, &TFSObraty::showChart);
    connect(m_yearlyButton, &QPushButton::clicked, this, &TFSObraty::printYearly);
    connect(m_monthlyButton, &QPushButton::clicked, this, &TFSObraty::printMonthly);
    // The navigator starts on the months, the set that drives the details.
    bindNavigator(&m_data->months());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_panel);

    // The details follow the current month.
    connect(&m_data->months(), &DataSet::scrolled, this, [this] { m_data->followMonth(); });

    // Without a stored layout the left panel shows every column of the months grid.
    const DataGrid* months = m_grids[MonthlyTurnoverData::Months];
    // This width shows the whole months grid: all column sections, the row header, the frame on
    // both sides and room for a vertical scroll bar. For example, 560 pixels of sections, a
    // 30-pixel row header, two 1-pixel frames and a 16-pixel scroll bar give 608.
    const int leftWidth = months->horizontalHeader()->length() + months->verticalHeader()->sizeHint().width() +
                          2 * months->frameWidth() + months->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The right pane gets what is left of the current width, but never less than 100 pixels; a
    // stored layout restored next replaces both sizes.
    m_splitter->setSizes({leftWidth, std::max(100, width() - leftWidth)});
    // Window placement, the grids' column orders and widths and the splitter.
    FormPlacement(app.getFormsKey(), kStorage).restore(this);
}

TFSObraty::~TFSObraty()
{
    // Saving here covers a form destroyed without being closed; the flag in saveLayout keeps a
    // closed form from saving twice.
    saveLayout();
    m_data->close();
}

void TFSObraty::buildGrids()
{
    const DisplayFormat money = DisplayFormat::Money;
    const DisplayFormat pct = DisplayFormat::Percent;
    const DisplayFormat qty = DisplayFormat::Quantity;
    const DisplayFormat text = DisplayFormat::Plain;
    const DisplayFormat code = DisplayFormat::Code;
    const GridColumns columns[] = {
        {col("Mesiac", "NMESIAC", 90, text, Asc), col("Obrat", "SOBRAT", 110, money, Desc),
         col("Zisk", "SZISK", 100, money, Desc), col("Zisk z obratu", "ZISKZOBRATU", 80, pct, Desc),
         col("Z roč.zisku", "PODIELZISKU", 80, pct, Desc), col("Hmotnosť (kg)", "SHMOTNOST", 100, qty, Desc)},
        {col("Skratka", "SHORTNAME", 60, text, Asc), col("Zákazník", "NAME", 220, text, Asc),
         col("Obrat", "OBRAT", 110, money, Desc), col("Zisk", "ZISK", 100, money, Desc),
         col("Zisk z obratu", "ZISKZOBRATU", 80, pct, Desc), col("Z mes.zisku", "PODIELMESZISKU", 80, pct, Desc),
         col("Hmotnosť", "HMOTNOST", 100, qty, Desc)},
        {col("#", "INTTOVAR", 60, code, Asc), col("Tovar", "FULLNAME", 200, text, Asc),
         col("Množstvo", "MNOZSTVO", 90, qty, Desc), col("MJ", "UNIT", 40, text, O::None),
         col("Obrat", "OBRAT", 110, money, Desc), col("Zisk", "ZISK", 100, money, Desc),
         col("Zisk z obratu", "ZISKZOBRATU", 80, pct, Desc), col("Z mes.zisku", "PODIELMESZISKU", 80, pct, Desc),
         col("Hmotnosť (kg)", "HMOTNOST", 100, qty, Desc)},
        {col("#", "SKUPINA", 50, code, Asc), col("Zákaznícka skupina", "NAZOV", 200, text, Asc),
         col("Obrat", "CENASP", 110, money, Desc), col("Zisk", "ZISKSP", 100, money, Desc),
         col("Zisk z obratu", "ZISKZOBRATU", 80, pct, Desc), col("Z mes.zisku", "PODIELMESZISKU", 80, pct, Desc),
         col("Hmotnosť[kg]", "HMOTNSP", 100, qty, Desc)},
        {col("#", "SKUPINA", 50, code, Asc), col("Tovarová skupina", "NAZOV", 200, text, Asc),
         col("Obrat", "OBRATSP", 110, money, Desc), col("Zisk", "ZISKSP", 100, money, Desc),
         col("Zisk z obratu", "ZISKZOBRATU", 80, pct, Desc), col("Z mes.zisku", "PODIELMESZISKU", 80, pct, Desc),
         col("Hmotnosť[kg]", "HMSP", 100, qty, Desc)},
    };
    for (int i = 0; i < MonthlyTurnoverData::SetCount; ++i) {
        auto* grid = new DataGrid(this);
        grid->setObjectName(QString::fromLatin1(kGridNames[i]));
        grid->setDataSet(&m_data->set(Set(i)));
        grid->setColumns(columns[i]);
        // At opening the name columns carry the italics.
        grid->setOrderField(columns[i][i == 0 ? 0 : 1].field);
        grid->horizontalHeader()->setSectionsMovable(true);
        // Lets eventFilter see each grid's focus changes.
        grid->installEventFilter(this);
        connect(grid, &DataGrid::orderRequested, this,
                [this, i](const QString& field, bool descending) { order(Set(i), field, descending); });
        m_grids[i] = grid;
    }
    // Whole rows are selected in the months grid, whose current row the details follow.
    m_grids[MonthlyTurnoverData::Months]->setSelectionBehavior(QAbstractItemView::SelectRows);
}

bool TFSObraty::eventFilter(QObject* watched, QEvent* event)
{
    // A grid that gains focus takes the navigator; the event still reaches the grid, because the
    // base filter does not stop it.
    if (event->type() == QEvent::FocusIn)
        if (auto* grid = qobject_cast<DataGrid*>(watched))
            bindNavigator(grid->dataSet());
    return QWidget::eventFilter(watched, event);
}

void TFSObraty::bindNavigator(DataSet* dataSet)
{
    m_navigatorSet = dataSet;
    m_panel->setDataSet(dataSet);
}

QLineEdit* TFSObraty::yearEdit(const QString& field) const
{
    // Field names match regardless of case; a name with no edit gives nullptr.
    for (QLineEdit* e : m_yearEdits)
        if (e->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

void TFSObraty::fillYearPanel()
{
    DataSet& y = m_data->year();
    for (QLineEdit* e : m_yearEdits) {
        const QString field = e->objectName();
        const QVariant v = y.value(field);
        // The format is money unless the field is the yearly profit-from-turnover, which shows as
        // a percent, or a weight, meaning any name ending in HMOTNOST, such as SHMOTNOST and
        // AVGHMOTNOST.
        DisplayFormat format = DisplayFormat::Money;
        if (field == QLatin1String("SZISKZOBRATU"))
            format = DisplayFormat::Percent;
        else if (field.endsWith(QLatin1String("HMOTNOST")))
            format = DisplayFormat::Quantity;
        e->setText(format.format(v));
    }
}

void TFSObraty::order(MonthlyTurnoverData::Set which, const QString& field, bool descending)
{
    // The grid's mark moves only after setOrder returns, so a throwing setOrder leaves the mark on
    // the old field.
    m_data->setOrder(which, field, descending);
    m_grids[which]->setOrderField(field);
}

void TFSObraty::printYearly()
{
    // The yearly report is built over the months set; when a sink is set, the report and its data
    // set go to the sink instead of the preview window.
    MonthlyTurnoverReport report(MonthlyTurnoverData::Months, *m_data, m_app);
    if (m_sink)
        m_sink(report.report(), report.dataSet());
    else
        report.preview(this);
}

void TFSObraty::printMonthly()
{
    // Tab 0 shows set 1, so the current tab index plus one is the set of the active tab.
    MonthlyTurnoverReport report(Set(m_tabs->currentIndex() + 1), *m_data, m_app);
    if (m_sink)
        m_sink(report.report(), report.dataSet());
    else
        report.preview(this);
}

void TFSObraty::showChart()
{
    TFSelectType select(this);
    const TFSelectType::Choice choice = select.ask();
    // A cancelled choice draws nothing.
    if (!choice.accepted)
        return;
    TFChart chart(this, m_app.getFormsKey());
    // The chart runs in month mode with the months' MESIAC field as x; each chosen series plots
    // one field of the months set in its own colour.
    chart.SetMonthMode(true);
    chart.SetTitle(QStringLiteral("Mesačné obraty"), m_app.year());
    const QString x = QStringLiteral("MESIAC");
    if (choice.turnover)
        chart.AddSeries(QStringLiteral("Obraty"), m_data->months(), x, QStringLiteral("SOBRAT"), QColor(255, 0, 0));
    if (choice.profit)
        chart.AddSeries(QStringLiteral("Zisk"), m_data->months(), x, QStringLiteral("SZISK"), QColor(0, 128, 0));
    if (choice.weight)
        chart.AddSeries(QStringLiteral("Hmotnosť"), m_data->months(), x, QStringLiteral("SHMOTNOST"),
                        QColor(0, 0, 255));
    chart.exec();
}

void TFSObraty::exportCurrent()
{
    // Nothing is exported before a set has been bound to the navigator.
    if (!m_navigatorSet)
        return;
    // The widths are looked up among the grids by the navigator's set.
    m_app.exportDataSet(*m_navigatorSet, DataGrid::fieldWidthsOf(m_grids, m_navigatorSet));
}

void TFSObraty::saveLayout()
{
    // The flag makes the save happen once, whichever of closeEvent and the destructor comes first.
    if (m_layoutSaved)
        return;
    m_layoutSaved = true;
    FormPlacement(m_app.getFormsKey(), kStorage).save(this);
}

void TFSObraty::closeEvent(QCloseEvent* event)
{
    saveLayout();
    // Closing is never refused; with WA_DeleteOnClose the form is then deleted, and its destructor
    // skips the save.
    event->accept();
}
