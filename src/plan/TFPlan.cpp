/*
 * The sales-planning window: a panel of choices (customer, customer group, goods group, period,
 * as-of date, comparison year) above six tabbed grids bound to a TDPlan module's data sets, with a
 * bottom panel that navigates, exports and closes. A run turns the choices into a
 * TDPlan::Selection and stores any plan row being typed. It then shows the selected tabs, points
 * the navigator at the active tab's data set and has the module run. Engine errors are shown in a
 * message and end the run. m_navigatorSet remembers the data set the navigator shows, which export
 * uses.
 */
#include "TFPlan.h"

#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "controls/BottomPanel.h"
#include "controls/ChoiceBox.h"
#include "controls/DataGrid.h"
#include "controls/DateEdit.h"
#include "controls/FormPlacement.h"
#include "engine/EngineError.h"
#include "engine/Table.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Titles are read as UTF-8 because they carry Slovak letters; field names are Latin-1. A column is
// read-only unless the caller passes false.
GridColumn col(const char* title, const char* field, int width, DisplayFormat format, bool readOnly = true)
{
    GridColumn c;
    c.title = QString::fromUtf8(title);
    c.field = QString::fromLatin1(field);
    c.width = width;
    c.format = format;
    c.readOnly = readOnly;
    return c;
}

// The period box's items; the chosen index + 1 is the period number TDPlan takes. For example,
// index 0 (Január) gives 1, index 12 (1. štvrťrok) gives 13 and index 18 (Celý rok) gives 19.
const char* const kPeriods[] = {"Január",      "Február",   "Marec",       "Apríl",       "Máj",
                                "Jún",         "Júl",       "August",      "September",   "Október",
                                "November",    "December",  "1. štvrťrok", "2. štvrťrok", "3. štvrťrok",
                                "4. štvrťrok", "1. polrok", "2. polrok",   "Celý rok"};

// Indexed by TDPlan::Page, like kGridNames, so both must keep the enum's order: the three plan
// tabs, then the three fulfilment tabs.
const char* const kTabTitles[] = {"Plán - Tovarové skupiny",    "Plán - Zákazníci",    "Plán - Zákaznícke skupiny",
                                  "Plnenie - Tovarové skupiny", "Plnenie - Zákazníci", "Plnenie - Zákaznícke skupiny"};
const char* const kGridNames[] = {"PlanTovSkup",  "PlanZakaznici", "PlanZakSkup",
                                  "PlnenieTovSk", "PlnenieZakaz",  "PlnenieZakSk"};

} // namespace

TFPlan::TFPlan(TRukApplication& app, QWidget* parent) : QWidget(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Plánovanie predaja"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The module is made before buildChoices and buildGrids, which bind the choice boxes and grids
    // to its tables.
    m_plan = std::make_unique<TDPlan>(app);

    QWidget* choices = buildChoices();
    m_tabs = new QTabWidget(this);
    buildGrids();
    for (int page = 0; page < TDPlan::PageCount; ++page)
        m_tabs->addTab(m_grids[page], QString::fromUtf8(kTabTitles[page]));
    // Connected only after the tabs are added: adding the first tab emits currentChanged, and
    // pageChanged would then reach m_panel before it exists.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TFPlan::pageChanged);

    m_panel = new BottomPanel(this);
    m_panel->closeButton()->setToolTip(QStringLiteral("Zavri plánovanie"));
    m_panel->closeButton()->setStatusTip(QStringLiteral("Ukončenie práce s plánovaním obratov."));
    m_panel->exportButton()->setToolTip(QStringLiteral("Export do súboru"));
    connect(m_panel, &BottomPanel::closeClicked, this, &QWidget::close);
    connect(m_panel, &BottomPanel::exportClicked, this, &TFPlan::exportCurrent);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(choices);
    layout->addWidget(m_tabs, 1);
    layout->addStretch(0);
    layout->addWidget(m_panel);

    // No tab until the first run.
    for (int page = 0; page < TDPlan::PageCount; ++page)
        m_tabs->setTabVisible(page, false);
    m_tabs->setVisible(false);
    FormPlacement::attach(this, app.getFormsKey(), QStringLiteral("Plan"));
}

TFPlan::~TFPlan()
{
    // The grids and the navigator let go of the module's data sets before it goes.
    m_panel->setDataSet(nullptr);
    for (DataGrid* grid : m_grids)
        grid->setDataSet(nullptr);
    // Released explicitly here because the child widgets are deleted only later, by the QWidget
    // base destructor.
    m_plan.reset();
}

QWidget* TFPlan::buildChoices()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    const auto label = [panel](const char* text) { return new QLabel(QString::fromUtf8(text), panel); };

    m_customer = new ChoiceBox(panel);
    m_customer->setObjectName(QStringLiteral("Zakaznik"));
    // Each box lists a choice table of the module and keeps the key field's value (IDCIS or KOD),
    // showing the name field.
    m_customer->setSource(&m_plan->customerChoices(), QStringLiteral("IDCIS"), QStringLiteral("NAME"));
    m_customerGroup = new ChoiceBox(panel);
    m_customerGroup->setObjectName(QStringLiteral("ZakSkupina"));
    m_customerGroup->setSource(&m_plan->customerGroupChoices(), QStringLiteral("KOD"), QStringLiteral("NAZOV"));
    m_goodsGroup = new ChoiceBox(panel);
    m_goodsGroup->setObjectName(QStringLiteral("TovSkupina"));
    m_goodsGroup->setSource(&m_plan->goodsGroupChoices(), QStringLiteral("KOD"), QStringLiteral("NAZOV"));
    for (ChoiceBox* box : {m_customer, m_customerGroup, m_goodsGroup})
        box->setMinimumContentsLength(30);
    // A customer and a customer group exclude each other; either empties the goods group, and
    // a goods group empties both (the customer only when a group was chosen).
    using When = ChoiceBox::ClearWhen;
    m_customer->clears(m_customerGroup, When::Chosen);
    m_customer->clears(m_goodsGroup, When::Always);
    m_customerGroup->clears(m_customer, When::Chosen);
    m_customerGroup->clears(m_goodsGroup, When::Always);
    m_goodsGroup->clears(m_customer, When::Chosen);
    m_goodsGroup->clears(m_customerGroup, When::Always);

    m_period = new QComboBox(panel);
    m_period->setObjectName(QStringLiteral("Obdobie"));
    m_period->setEditable(false);
    for (const char* period : kPeriods)
        m_period->addItem(QString::fromUtf8(period));
    // January is the default period, so period 1 runs unless another is picked.
    m_period->setCurrentIndex(0);

    m_asOf = new DateEdit(panel);
    m_asOf->setObjectName(QStringLiteral("KuDnu"));
    m_asOf->setCalendarTitle(QStringLiteral("Od dátumu"));
    m_asOf->setDate(QDate::currentDate());

    m_compareYear = new QSpinBox(panel);
    m_compareYear->setObjectName(QStringLiteral("OprotiRoku"));
    m_compareYear->setRange(1990, 2050);
    // The comparison year starts at the application's year; the PRV* columns then compare against
    // that year's plan.
    m_compareYear->setValue(m_app.getYearNumber());

    m_run = new QPushButton(QStringLiteral("Vykonaj"), panel);
    connect(m_run, &QPushButton::clicked, this, &TFPlan::runQuery);

    // Two columns of labelled fields.
    const std::pair<const char*, QWidget*> fields[] = {{"Zákazník:", m_customer},
                                                       {"Zákazn. skupina:", m_customerGroup},
                                                       {"Tovarová skupina:", m_goodsGroup},
                                                       {"Obdobie:", m_period},
                                                       {"Ku dňu:", m_asOf},
                                                       {"Oproti roku:", m_compareYear}};
    // Row i % 3, column pair 2 * (i / 3): the first three fields fill columns 0–1 and the last
    // three fill columns 2–3. For example, i = 4 (Ku dňu) goes to row 1, with its label in column
    // 2 and its field in column 3.
    for (int i = 0; i < 6; ++i) {
        auto* text = label(fields[i].first);
        text->setBuddy(fields[i].second);
        grid->addWidget(text, i % 3, 2 * (i / 3));
        grid->addWidget(fields[i].second, i % 3, 2 * (i / 3) + 1);
    }
    // The run button spans the three rows in column 4. Column 5 takes the spare width so the
    // fields keep theirs.
    grid->addWidget(m_run, 0, 4, 3, 1, Qt::AlignVCenter);
    grid->setColumnStretch(5, 1);
    return panel;
}

void TFPlan::buildGrids()
{
    const DisplayFormat money = DisplayFormat::Money;
    const DisplayFormat qty = DisplayFormat::Quantity;
    const DisplayFormat pct = DisplayFormat::pattern(QStringLiteral("#,##0.00 %"));
    const DisplayFormat code = DisplayFormat::Code;
    const DisplayFormat text = DisplayFormat::Plain;

    // The plan grids: the name column picks the row's customer or group; weight and turnover
    // are typed.
    const auto planColumns = [&](const char* title, const char* field, int width, Table& source, const char* sourceKey,
                                 const char* sourceShown, const char* keyField) {
        GridColumn name = col(title, field, width, text, false);
        name.lookup = {&source, QString::fromLatin1(sourceKey), QString::fromLatin1(sourceShown),
                       QString::fromLatin1(keyField)};
        return GridColumns{col("Mesiac", "NMESIAC", 80, text),
                           name,
                           col("Hmotnosť (kg)", "HMOTNOST", 110, qty, false),
                           col("Obrat", "OBRAT", 120, money, false),
                           col("Hmotnosť-por.rok", "PRVHMOTNOST", 130, qty),
                           col("Obrat-por.rok", "PRVOBRAT", 120, money)};
    };
    const auto fulfilmentColumns = [&](const char* key, const char* title, const char* field,
                                       const char* pacedWeightTitle) {
        return GridColumns{col("#", key, 50, code),
                           col(title, field, 220, text),
                           col("Plán.hmotnosť (kg)", "PLANHMOTNOST", 135, qty),
                           col("Hmotnosť (kg)", "HMOTNOST", 110, qty),
                           col("Plnenie-Hmotnosť", "PLNENIEHMOTNOST", 125, pct),
                           col(pacedWeightTitle, "RELHMOTNOST", 140, pct),
                           col("Plán.obrat", "PLANOBRAT", 120, money),
                           col("Obrat", "OBRAT", 120, money),
                           col("Plnenie-Obrat", "PLNENIEOBRAT", 110, pct),
                           col("Rel.Pln. - Obrat", "RELOBRAT", 120, pct)};
    };
    // One column set per page, in TDPlan::Page order, since the loop below indexes it by page
    // number.
    const GridColumns columns[] = {
        planColumns("Tovarová skupina", "TOVSKUP", 220, m_plan->goodsGroupChoices(), "KOD", "NAZOV", "INTTOVSK"),
        planColumns("Zákazník", "ZAKAZNIK", 260, m_plan->customerChoices(), "IDCIS", "NAME", "INTFIRMA"),
        planColumns("Zákaznícka skupina", "ZAKSKUP", 220, m_plan->customerGroupChoices(), "KOD", "NAZOV", "INTZAKSK"),
        fulfilmentColumns("INTTOVSK", "Skupina tovarov", "NSKUPINA", "Rel.Pln. - Hmotnosť"),
        fulfilmentColumns("INTFIRMA", "Názov firmy", "ZAKAZNIK", "Rel.Pln. -  Hmotnosť"),
        fulfilmentColumns("INTZAKSK", "Zákaznícka skupina", "NSKUPINA", "Rel.Pln. - Hmotnosť"),
    };
    for (int page = 0; page < TDPlan::PageCount; ++page) {
        auto* grid = new DataGrid(this);
        grid->setObjectName(QString::fromLatin1(kGridNames[page]));
        grid->setDataSet(&m_plan->pageDataSet(TDPlan::Page(page)));
        grid->setColumns(columns[page]);
        // Relies on the enum order: every page from PlnenieTovSk on is a fulfilment result and not
        // editable.
        grid->setReadOnly(page >= TDPlan::PlnenieTovSk);
        m_grids[page] = grid;
    }
}

bool TFPlan::isPageShown(TDPlan::Page page) const
{
    // isHidden is used rather than isVisible, because isVisible is also false while the window
    // itself is not shown.
    return !m_tabs->isHidden() && m_tabs->isTabVisible(page);
}

void TFPlan::pageChanged(int index)
{
    DataSet* dataSet = nullptr;
    // A negative index (no tab, or a run with no active page) or a hidden tab leaves the navigator
    // without a data set, so export then does nothing.
    if (index >= 0 && index < TDPlan::PageCount && m_tabs->isTabVisible(index))
        dataSet = &m_plan->pageDataSet(TDPlan::Page(index));
    m_navigatorSet = dataSet;
    m_panel->setDataSet(dataSet);
}

void TFPlan::runQuery()
{
    // Turns the combo index into TDPlan's 1..19 period numbering.
    const int period = m_period->currentIndex() + 1;
    const TDPlan::Selection selection =
        TDPlan::select(m_goodsGroup->key(), m_customer->key(), m_customerGroup->key(), period);

    Progress& progress = Progress::current();
    // Three steps follow: the pending row is stored, the tabs are switched, and the module runs.
    progress.start(QStringLiteral("Vykonávam zadaný dotaz"), QStringLiteral("Pracujem ..."), 0, 3);
    try {
        // A plan row being typed is stored before the tables close; when it cannot be, the
        // window stays as it is.
        m_plan->postPending();
    } catch (const EngineError& e) {
        progress.closeUnfinished();
        Prompter::current().error(e.message());
        return;
    }
    progress.step();

    // The tabs of the choices; the navigator follows the active one.
    {
        // Signals are blocked so that hiding tabs and changing the current index do not call
        // pageChanged part-way through. The single call after the block then sets the navigator
        // from the final active page.
        const QSignalBlocker blocker(m_tabs);
        for (int page = 0; page < TDPlan::PageCount; ++page)
            m_tabs->setTabVisible(page, selection.shown[page]);
        // The tab widget shows when any tab is shown or a page is made active; otherwise it stays
        // hidden, as before the first run.
        m_tabs->setVisible(selection.activePage >= 0 ||
                           std::find(selection.shown.begin(), selection.shown.end(), true) != selection.shown.end());
        if (selection.activePage >= 0)
            m_tabs->setCurrentIndex(selection.activePage);
    }
    pageChanged(selection.activePage);
    progress.step();

    try {
        // The comparison year goes as its decimal text. When the run fails, the tabs stay as
        // already switched and only the message and the unfinished progress mark the failure.
        m_plan->run(period, QString::number(m_compareYear->value()), m_asOf->date(), selection.key, selection.mode);
    } catch (const EngineError& e) {
        progress.closeUnfinished();
        Prompter::current().error(e.message());
        return;
    } catch (const TVaxolException& e) {
        progress.closeUnfinished();
        Prompter::current().error(e.message());
        return;
    }
    progress.step();
    progress.finish();
}

void TFPlan::exportCurrent()
{
    // Nothing is exported before a run or while the navigator's data set is closed.
    if (!m_navigatorSet || !m_navigatorSet->isActive())
        return;
    // The export takes its field widths from whichever grids show the navigator's data set.
    m_app.exportDataSet(*m_navigatorSet, DataGrid::fieldWidthsOf(m_grids, m_navigatorSet));
}

void TFPlan::closeEvent(QCloseEvent* event)
{
    // A plan row being typed is stored as leaving it would; one that cannot be stored keeps the
    // window open (Esc drops it).
    try {
        m_plan->postPending();
    } catch (const EngineError& e) {
        Prompter::current().error(e.message());
        // Ignoring the event keeps the window open; an accepted close deletes it, because
        // WA_DeleteOnClose is set in the constructor.
        event->ignore();
        return;
    }
    event->accept();
}
