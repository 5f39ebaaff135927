/*
 * Builds the turnover and profit summary over a SummaryQuery. A parameter panel of filters,
 * period, week and result-table kind sits above three tabs: the weekly set, the monthly set and a
 * type table for the last run. Execute collects the panel into SummaryChoices, runs the query,
 * fills the totals and the parameter line, and reveals the type grid for the chosen kind. The
 * navigator, the export and printing follow the current tab through tabChanged, which binds no set
 * when there is no type table. Printing and charting first ask which of turnover, profit and
 * weight to include, and can go to sinks instead of the screen.
 */
#include "TFSSuma.h"

#include "TFChart.h"
#include "TFSelectType.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "controls/BottomPanel.h"
#include "controls/ChoiceBox.h"
#include "controls/DataGrid.h"
#include "controls/FormPlacement.h"
#include "engine/UserError.h"
#include "reports/SummaryQueryReport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Set = SummaryQuery::Set;
using O = GridColumn::Order;
// Shorthands for the column lists below, where every column states its own fixed direction.
constexpr auto Asc = O::Ascending;
constexpr auto Desc = O::Descending;

GridColumn col(const char* title, const char* field, int width, DisplayFormat format, O order)
{
    return {QString::fromUtf8(title), QString::fromLatin1(field), width, format, true, order};
}

// Indexed by SummaryQuery::Set: weekly, monthly, then the type tables for goods, goods groups,
// customers and customer groups, the same order the column lists in buildGrids follow.
const char* const kGridNames[] = {"Weekly", "Obraty", "Tovary", "TovSkup", "Zakaznici", "ZakSkup"};

} // namespace

TFSSuma::TFSSuma(TRukApplication& app, QWidget* parent) : QWidget(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Sumarizácia obratov a ziskov"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The query takes the store, the database and the year; it is opened before the parameter
    // panel is built, because the panel's filter boxes and week list read from it.
    m_query = std::make_unique<SummaryQuery>(app.getStockPath(), app.databasePath(), app.year());
    m_query->open();

    QWidget* parameters = buildParameterPanel();
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    buildGrids();
    m_tabs->addTab(m_grids[SummaryQuery::Weekly], QStringLiteral("Týždenné obraty"));
    m_tabs->addTab(m_grids[SummaryQuery::Months], QStringLiteral("Mesačné obraty"));
    // One page holds every type grid, all of them hidden; showTypeTable shows only the grid for
    // the run's kind.
    m_typePage = new QWidget(m_tabs);
    auto* typeLayout = new QVBoxLayout(m_typePage);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    for (int s = SummaryQuery::GoodsTable; s < SummaryQuery::SetCount; ++s) {
        typeLayout->addWidget(m_grids[s]);
        m_grids[s]->hide();
    }
    // The tab starts hidden, with the no-table caption, because nothing has run yet.
    m_tabs->addTab(m_typePage, SummaryQuery::tabCaptionOf(SummaryChoices::NoTable));
    m_tabs->setTabVisible(TypeTab, false);
    connect(m_tabs, &QTabWidget::currentChanged, this, &TFSSuma::tabChanged);

    m_panel = new BottomPanel(this);
    m_panel->closeButton()->setToolTip(QStringLiteral("Zavri sumarizáciu"));
    m_panel->closeButton()->setStatusTip(QStringLiteral("Ukončenie práce so sumarizáciou obratov a ziskov."));
    m_panel->exportButton()->setToolTip(QStringLiteral("Export do súboru"));
    m_print = new QPushButton(QStringLiteral("Tlač"), m_panel);
    m_print->setObjectName(QStringLiteral("SBPrint"));
    m_print->setToolTip(QStringLiteral("Tlač zostavy"));
    m_print->setStatusTip(QStringLiteral("Tlač zostavy na tlačiarni."));
    m_preview = new QPushButton(QStringLiteral("Ukáž"), m_panel);
    m_preview->setObjectName(QStringLiteral("SBPreview"));
    m_preview->setToolTip(QStringLiteral("Ukáž zostavu"));
    m_preview->setStatusTip(QStringLiteral("Ukáž zostavu na obrazovke."));
    m_chart = new QPushButton(QStringLiteral("   Graf  "), m_panel);
    m_chart->setObjectName(QStringLiteral("SBGraf"));
    // The navigator, print and preview, then close, chart and export.
    auto* panelLayout = qobject_cast<QBoxLayout*>(m_panel->layout());
    // Inserting preview and then print at the close button's index gives the order print, preview,
    // close. The close index is read again because both inserts moved it, and the chart goes right
    // after close. This relies on the panel's layout being a box layout.
    const int closeAt = panelLayout->indexOf(m_panel->closeButton());
    panelLayout->insertWidget(closeAt, m_preview);
    panelLayout->insertWidget(closeAt, m_print);
    panelLayout->insertWidget(panelLayout->indexOf(m_panel->closeButton()) + 1, m_chart);
    connect(m_panel, &BottomPanel::closeClicked, this, &QWidget::close);
    connect(m_panel, &BottomPanel::exportClicked, this, &TFSSuma::exportCurrent);
    connect(m_print, &QPushButton::clicked, this, [this] { printReport(false); });
    connect(m_preview, &QPushButton::clicked, this, [this] { printReport(true); });
    connect(m_chart, &QPushButton::clicked, this, &TFSSuma::showChart);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parameters);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_panel);

    // tabChanged is called directly because the weeks tab became current when it was added, before
    // the signal was connected. setCurrentIndex therefore reports no change, and without this call
    // the navigator would stay unbound.
    m_tabs->setCurrentIndex(WeeksTab);
    tabChanged(WeeksTab);
    // Window placement and the grids' column orders and widths, saved whenever it closes.
    FormPlacement::attach(this, app.getFormsKey(), QStringLiteral("SumSummary"));
}

TFSSuma::~TFSSuma()
{
    // Closes the query opened in the constructor.
    m_query->close();
}

QWidget* TFSSuma::buildParameterPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ParamPanel"));
    auto* grid = new QGridLayout(panel);

    const char* labels[] = {"Zákazník:", "Zák. skupina:", "Tovar:", "Tov. skupina:"};
    const char* names[] = {"CBZakaznik", "CBZakSkup", "CBTovar", "CBTovSkup"};
    for (int f = 0; f < SummaryQuery::FilterCount; ++f) {
        const auto which = SummaryQuery::Filter(f);
        auto* box = new ChoiceBox(panel);
        box->setObjectName(QString::fromLatin1(names[f]));
        // Each box lists its filter's rows, keyed and labelled by the fields the query names for
        // that filter.
        box->setSource(&m_query->list(which), SummaryQuery::listKeyField(which), SummaryQuery::listShownField(which));
        box->setMinimumWidth(220);
        auto* label = new QLabel(QString::fromUtf8(labels[f]), panel);
        label->setBuddy(box);
        grid->addWidget(label, f, 0);
        grid->addWidget(box, f, 1);
        m_filters[f] = box;
    }
    // Choosing one member of a pair empties the other, so the two never apply together.
    ChoiceBox::pair(m_filters[SummaryQuery::CustomerList], m_filters[SummaryQuery::CustomerGroupList]);
    ChoiceBox::pair(m_filters[SummaryQuery::GoodsList], m_filters[SummaryQuery::GoodsGroupList]);

    m_period = new QComboBox(panel);
    m_period->setObjectName(QStringLiteral("CBObdobie"));
    m_period->addItems(SummaryQuery::periodItems());
    m_week = new QComboBox(panel);
    m_week->setObjectName(QStringLiteral("CBTyzden"));
    // Weeks up to the year's last one: 53 in the years that have it.
    m_week->addItems(SummaryQuery::weekItems(m_query->weekCount()));
    // Choosing a period resets the week to its first item, and choosing a week resets the period.
    // activated fires only on a user's choice, so these resets do not set each other off.
    // choices() also drops the week when a period is chosen.
    connect(m_period, &QComboBox::activated, this, [this] { m_week->setCurrentIndex(0); });
    connect(m_week, &QComboBox::activated, this, [this] { m_period->setCurrentIndex(0); });
    grid->addWidget(new QLabel(QStringLiteral("Obdobie:"), panel), 0, 2);
    grid->addWidget(m_period, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Týždeň:"), panel), 1, 2);
    grid->addWidget(m_week, 1, 3);

    auto* kinds = new QGroupBox(QStringLiteral(" Výsledná tabuľka "), panel);
    kinds->setObjectName(QStringLiteral("RGTabulka"));
    auto* kindsLayout = new QGridLayout(kinds);
    m_kinds = new QButtonGroup(kinds);
    const char* kindNames[] = {"Tovarov", "Tov. skupín", "Zákazníkov", "Zák.skupín", "Bez tabuľky"};
    // Button ids are the Kind values, so choices() turns checkedId() straight back into a kind.
    for (int k = 0; k <= SummaryChoices::NoTable; ++k) {
        auto* radio = new QRadioButton(QString::fromUtf8(kindNames[k]), kinds);
        m_kinds->addButton(radio, k);
        // Three columns, filled row by row.
        kindsLayout->addWidget(radio, k / 3, k % 3);
    }
    // Goods is the kind chosen when the form opens.
    m_kinds->button(SummaryChoices::Goods)->setChecked(true);
    grid->addWidget(kinds, 2, 2, 2, 2);

    m_execute = new QPushButton(QStringLiteral("Vykonaj"), panel);
    m_execute->setObjectName(QStringLiteral("BVykonaj"));
    connect(m_execute, &QPushButton::clicked, this, &TFSSuma::execute);
    grid->addWidget(m_execute, 0, 4);

    // Each total is a read-only, right-aligned edit, with its label in column 5 and the edit in
    // column 6, one row per total.
    const auto total = [&](const char* label, const char* name, int row) {
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        grid->addWidget(new QLabel(QString::fromUtf8(label), panel), row, 5);
        grid->addWidget(edit, row, 6);
        return edit;
    };
    m_turnover = total("Obrat:", "EObrat", 0);
    m_weight = total("Hmotnosť:", "EHmotnost", 1);
    m_profit = total("Zisk:", "EZisk", 2);

    m_parameters = new QLabel(panel);
    m_parameters->setObjectName(QStringLiteral("LParametre"));
    // The parameter line spans the seven used columns; the stretch on column 7 keeps the controls
    // packed to the left.
    grid->addWidget(m_parameters, 4, 0, 1, 7);
    grid->setColumnStretch(7, 1);
    return panel;
}

void TFSSuma::buildGrids()
{
    const DisplayFormat money = DisplayFormat::Money;
    const DisplayFormat qty = DisplayFormat::Quantity;
    const DisplayFormat text = DisplayFormat::Plain;
    const DisplayFormat code = DisplayFormat::Code;
    const DisplayFormat date = DisplayFormat::Date;
    // The three sum columns end every list: the type tables call them HMSP, OBRATSP and ZISKSP,
    // the weekly and monthly sets HMOTNOST, OBRAT and ZISK.
    const auto sums = [&](const char* weight, const char* turnover, const char* profit) {
        return GridColumns{col("Hmotnosť (kg)", weight, 100, qty, Desc), col("Obrat", turnover, 120, money, Desc),
                           col("Zisk", profit, 110, money, Desc)};
    };
    const GridColumns columns[] = {
        GridColumns{col("Týždeň", "WEEK", 60, code, Asc), col("Začiatok týždňa", "WEEKSTART", 110, date, Asc)} +
            sums("HMOTNOST", "OBRAT", "ZISK"),
        GridColumns{col("Mesiac", "NMESIAC", 100, text, Asc)} + sums("HMOTNOST", "OBRAT", "ZISK"),
        GridColumns{col("#", "INTTOVAR", 60, code, Asc), col("Tovar", "FULLNAME", 250, text, Asc)} +
            sums("HMSP", "OBRATSP", "ZISKSP"),
        GridColumns{col("#", "SKUPINA", 50, code, Asc), col("Skupina tovarov", "NAZOV", 250, text, Asc)} +
            sums("HMSP", "OBRATSP", "ZISKSP"),
        GridColumns{col("#", "INTFIRMA", 60, code, Asc), col("Názov firmy", "NAME", 250, text, Asc)} +
            sums("HMSP", "OBRATSP", "ZISKSP"),
        GridColumns{col("#", "SKUPINA", 50, code, Asc), col("Skupina zákazníkov", "NAZOV", 250, text, Asc)} +
            sums("HMSP", "OBRATSP", "ZISKSP"),
    };
    for (int i = 0; i < SummaryQuery::SetCount; ++i) {
        auto* grid = new DataGrid(this);
        grid->setObjectName(QString::fromLatin1(kGridNames[i]));
        grid->setDataSet(&m_query->set(Set(i)));
        grid->setColumns(columns[i]);
        grid->horizontalHeader()->setSectionsMovable(true);
        connect(grid, &DataGrid::orderRequested, this,
                [this, i](const QString& field, bool descending) { order(Set(i), field, descending); });
        m_grids[i] = grid;
    }
    // Only the weekly and monthly grids get a starting mark; a type grid is marked once one of its
    // headers is clicked.
    m_grids[SummaryQuery::Weekly]->setOrderField(QStringLiteral("WEEK"));
    m_grids[SummaryQuery::Months]->setOrderField(QStringLiteral("NMESIAC"));
}

void TFSSuma::setKind(SummaryChoices::Kind kind)
{
    m_kinds->button(kind)->setChecked(true);
}

SummaryChoices TFSSuma::choices() const
{
    SummaryChoices c;
    // A box with nothing chosen leaves its key and name at their SummaryChoices defaults.
    const auto chosen = [this](SummaryQuery::Filter which, qint64& key, QString& name) {
        const ChoiceBox* box = m_filters[which];
        if (!box->isChosen())
            return;
        key = box->key().toLongLong();
        name = box->currentText();
    };
    chosen(SummaryQuery::CustomerList, c.customer, c.customerName);
    chosen(SummaryQuery::CustomerGroupList, c.customerGroup, c.customerGroupName);
    chosen(SummaryQuery::GoodsList, c.goods, c.goodsName);
    chosen(SummaryQuery::GoodsGroupList, c.goodsGroup, c.goodsGroupName);
    // currentIndex() is -1 for an empty combo and is clamped to 0. A chosen period overrides the
    // week: period 2 with week 5 gives week 0.
    c.period = std::max(0, m_period->currentIndex());
    c.week = c.period > 0 ? 0 : std::max(0, m_week->currentIndex());
    // checkedId() is -1 when no button is checked, which becomes kind 0.
    c.kind = SummaryChoices::Kind(std::max(0, m_kinds->checkedId()));
    return c;
}

void TFSSuma::execute()
{
    // The type table and the texts of the last run go first: after a failure nothing of it stays.
    m_tabs->setTabVisible(TypeTab, false);
    for (int s = SummaryQuery::GoodsTable; s < SummaryQuery::SetCount; ++s)
        m_grids[s]->hide();
    m_parameters->clear();
    for (QLineEdit* e : {m_turnover, m_weight, m_profit})
        e->clear();
    try {
        // Only a UserError is caught and shown here; any other exception leaves execute with the
        // panel already cleared.
        m_query->execute(choices());
    } catch (const UserError& e) {
        Prompter::current().error(e.message(), m_app.appTitle());
    }
    // Success is judged by lastKind rather than by the catch: with no kind, the form falls back to
    // the weeks tab with the totals left empty.
    if (!m_query->lastKind()) {
        m_tabs->setCurrentIndex(WeeksTab);
        tabChanged(WeeksTab);
        return;
    }
    const SummaryQuery::Totals& t = m_query->totals();
    // Money with two decimals; the weight gets a kg suffix.
    m_turnover->setText(DisplayFormat::money(2).format(t.turnover));
    m_profit->setText(DisplayFormat::money(2).format(t.profit));
    m_weight->setText(DisplayFormat(DisplayFormat::Quantity).format(t.weight) + QStringLiteral(" kg"));
    m_parameters->setText(m_query->parameterLine());
    showTypeTable();
}

void TFSSuma::showTypeTable()
{
    // Dereferenced only after execute has checked that a kind exists.
    const SummaryChoices::Kind kind = *m_query->lastKind();
    m_tabs->setTabText(TypeTab, SummaryQuery::tabCaptionOf(kind));
    // With no table, the totals and the parameter line stay, the type tab remains hidden and the
    // weeks tab is shown.
    if (kind == SummaryChoices::NoTable) {
        m_tabs->setCurrentIndex(WeeksTab);
        tabChanged(WeeksTab);
        return;
    }
    // setOf maps the kind to its type grid, which becomes the only grid shown on the page.
    const Set set = SummaryQuery::setOf(kind);
    m_grids[set]->show();
    m_tabs->setTabVisible(TypeTab, true);
    m_tabs->setCurrentIndex(TypeTab);
    // Called directly rather than through currentChanged, which fires only when the index actually
    // changes.
    tabChanged(TypeTab);
}

void TFSSuma::tabChanged(int index)
{
    switch (index) {
    case WeeksTab:
        bindNavigator(&m_query->weekly());
        break;
    case MonthsTab:
        bindNavigator(&m_query->months());
        break;
    default:
        // Any other index, the type tab or -1, binds typeTable(), which can be null; exportCurrent
        // and printReport both check for that.
        bindNavigator(m_query->typeTable());
        break;
    }
}

void TFSSuma::bindNavigator(DataSet* dataSet)
{
    m_navigatorSet = dataSet;
    m_panel->setDataSet(dataSet);
}

void TFSSuma::order(SummaryQuery::Set which, const QString& field, bool descending)
{
    try {
        // On a UserError the grid keeps its old mark.
        m_query->setOrder(which, field, descending);
        m_grids[which]->setOrderField(field);
    } catch (const UserError& e) {
        Prompter::current().error(e.message(), m_app.appTitle());
    }
}

void TFSSuma::printReport(bool preview)
{
    using Tab = SummaryQueryReport::Tab;
    const int index = m_tabs->currentIndex();
    // On the type tab with no type table, nothing is asked and nothing is printed.
    const Tab tab = index == WeeksTab ? Tab::Weeks : index == MonthsTab ? Tab::Months : Tab::Type;
    if (tab == Tab::Type && !m_query->typeTable())
        return;
    TFSelectType select(this);
    const TFSelectType::Choice choice = select.ask();
    if (!choice.accepted)
        return;
    // The report covers the tab's set and shows only the columns chosen in the dialog; a sink
    // receives it together with the preview flag instead of the report being shown or printed.
    const auto report = SummaryQueryReport::make(*m_query, tab, m_app.year());
    report->showColumns(choice.turnover, choice.profit, choice.weight);
    if (m_reportSink)
        m_reportSink(*report, preview);
    else if (preview)
        report->preview(this);
    else
        report->print();
}

void TFSSuma::showChart()
{
    TFSelectType select(this);
    const TFSelectType::Choice choice = select.ask();
    if (!choice.accepted)
        return;
    // Only the months tab charts by month; the weeks tab and the type tab both chart the weekly
    // set against WEEK. OBRAT, ZISK and HMOTNOST exist in both sets.
    const bool monthMode = m_tabs->currentIndex() == MonthsTab;
    Query& data = monthMode ? m_query->months() : m_query->weekly();
    const QString x = monthMode ? QStringLiteral("MESIAC") : QStringLiteral("WEEK");
    TFChart chart(this, m_app.getFormsKey());
    chart.SetMonthMode(monthMode);
    chart.SetWeekCount(m_query->weekCount());
    chart.SetTitle(m_query->description(), m_app.year());
    if (choice.turnover)
        chart.AddSeries(QStringLiteral("Obraty"), data, x, QStringLiteral("OBRAT"), QColor(255, 0, 0));
    if (choice.profit)
        chart.AddSeries(QStringLiteral("Zisk"), data, x, QStringLiteral("ZISK"), QColor(0, 128, 0));
    if (choice.weight)
        chart.AddSeries(QStringLiteral("Hmotnosť"), data, x, QStringLiteral("HMOTNOST"), QColor(0, 0, 255));
    // A chart sink receives the built chart instead of the chart being shown.
    if (m_chartSink)
        m_chartSink(chart);
    else
        chart.exec();
}

void TFSSuma::exportCurrent()
{
    if (!m_navigatorSet)
        return;
    QHash<QString, int> widths;
    // The widths come from the grid bound to the navigator's set; with no match, the export gets
    // an empty table of widths.
    for (const DataGrid* grid : m_grids)
        if (grid->dataSet() == m_navigatorSet)
            widths = grid->fieldWidths();
    m_app.exportDataSet(*m_navigatorSet, widths);
}
