/*
 * Builds and runs the turnover and profit summary window. It has a parameter panel with optional
 * customer, goods and date filters and a result-table choice, a tab of all movements, a tab with
 * one grid per type table, and a bottom panel for close, export, print and preview. The
 * MovementQuery is opened in the constructor and closed in the destructor, and every grid is bound
 * to one of its sets. Execute validates the dates, reads the panel into Choices and runs the
 * query. It then refreshes the totals, the visible type grid and the navigator set that export and
 * the bottom panel share.
 */
#include "TFSuma.h"

#include "app/Progress.h"
#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "app/TVaxolException.h"
#include "controls/BottomPanel.h"
#include "controls/ChoiceBox.h"
#include "controls/DataGrid.h"
#include "controls/DateEdit.h"
#include "controls/FormPlacement.h"
#include "data/TDM.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "reports/MovementTypeReport.h"
#include "reports/SummaryReports.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Set = MovementQuery::Set;
using Kind = MovementQuery::Kind;
using O = GridColumn::Order;

// Builds a grid column from a UTF-8 title and a Latin-1 field name; the fifth member is always
// true here and order defaults to None.
GridColumn col(const char* title, const char* field, int width, DisplayFormat format, O order = O::None)
{
    return {QString::fromUtf8(title), QString::fromLatin1(field), width, format, true, order};
}

// Storage key under which FormPlacement keeps the window placement and the layouts of the named
// grids.
const QString kStorage = QStringLiteral("Summary");

} // namespace

TFSuma::TFSuma(TRukApplication& app, TDM& dm, QWidget* parent) : QWidget(parent), m_app(app), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Sumarizácia obratov a ziskov"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The query is opened before the grids are built because buildGrids binds each grid to one of
    // its sets.
    m_query = std::make_unique<MovementQuery>(app, dm);
    m_query->openAll();

    QWidget* panel = buildPanel();
    m_tabs = new QTabWidget(this);
    buildGrids();

    m_panel = new BottomPanel(this);
    m_panel->closeButton()->setToolTip(QStringLiteral("Zavri sumarizáciu"));
    m_panel->closeButton()->setStatusTip(QStringLiteral("Ukončenie práce so sumarizáciou obratov a ziskov."));
    m_panel->exportButton()->setToolTip(QStringLiteral("Export do súboru"));
    m_print = new QPushButton(QStringLiteral("&Tlač"), m_panel);
    m_print->setToolTip(QStringLiteral("Tlač zostavy"));
    m_print->setStatusTip(QStringLiteral("Tlač zostavy na tlačiarni."));
    m_preview = new QPushButton(QStringLiteral("&Ukáž"), m_panel);
    m_preview->setToolTip(QStringLiteral("Ukáž zostavu"));
    m_preview->setStatusTip(QStringLiteral("Ukáž zostavu na obrazovke."));
    // Print and preview stay disabled until the first successful execute enables them.
    for (QPushButton* b : {m_print, m_preview}) {
        b->setEnabled(false);
        m_panel->layout()->addWidget(b);
    }
    connect(m_panel, &BottomPanel::closeClicked, this, &QWidget::close);
    connect(m_panel, &BottomPanel::exportClicked, this, &TFSuma::exportCurrent);
    connect(m_print, &QPushButton::clicked, this, [this] { printReport(false); });
    connect(m_preview, &QPushButton::clicked, this, [this] { printReport(true); });
    // Switching tabs changes which set the navigator and export use; the tab index argument is
    // dropped.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TFSuma::bindNavigator);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_panel);

    // Runs once at start so the filter widgets match their check boxes and the navigator starts on
    // the movements set.
    updateEnabled();
    bindNavigator();
    // Window placement and the layouts of the type grids.
    FormPlacement::attach(this, app.getFormsKey(), kStorage);
}

TFSuma::~TFSuma()
{
    // Pairs with openAll in the constructor.
    m_query->close();
}

QWidget* TFSuma::buildPanel()
{
    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);

    auto* params = new QGroupBox(QStringLiteral(" Parametre "), top);
    auto* grid = new QGridLayout(params);
    m_customerCheck = new QCheckBox(QStringLiteral("Zákazník"), params);
    m_fromCheck = new QCheckBox(QStringLiteral("Od dátumu"), params);
    m_toCheck = new QCheckBox(QStringLiteral("Po dátum"), params);
    m_goodsCheck = new QCheckBox(QStringLiteral("Tovar"), params);
    m_customerLabel = new QLabel(QStringLiteral("Zákazník:"), params);
    m_fromLabel = new QLabel(QStringLiteral("Od dátumu:"), params);
    m_toLabel = new QLabel(QStringLiteral("Po dátum:"), params);
    m_goodsLabel = new QLabel(QStringLiteral("Tovar:"), params);
    m_customerChoice = new ChoiceBox(params);
    m_goodsChoice = new ChoiceBox(params);
    for (ChoiceBox* c : {m_customerChoice, m_goodsChoice}) {
        c->setMinimumWidth(280);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    m_fromEdit = new DateEdit(params);
    m_fromEdit->setCalendarTitle(QStringLiteral("Od dátumu"));
    m_toEdit = new DateEdit(params);
    m_toEdit->setCalendarTitle(QStringLiteral("Po dátum"));

    // Makes a group box holding the Skupina/Konkrétny pair and writes both buttons back through
    // the reference parameters; Konkrétny starts checked, so each choice box first lists single
    // records.
    const auto radioBox = [params](const QString& title, QRadioButton*& group, QRadioButton*& record) {
        auto* box = new QGroupBox(title, params);
        auto* l = new QHBoxLayout(box);
        group = new QRadioButton(QStringLiteral("Skupina"), box);
        record = new QRadioButton(QStringLiteral("Konkrétny"), box);
        record->setChecked(true);
        l->addWidget(group);
        l->addWidget(record);
        return box;
    };
    m_customerBox = radioBox(QStringLiteral(" Zákazník "), m_customerGroup, m_customerRecord);
    m_goodsBox = radioBox(QStringLiteral(" Tovar "), m_goodsGroup, m_goodsRecord);

    grid->addWidget(m_customerCheck, 0, 0);
    grid->addWidget(m_customerLabel, 0, 1);
    grid->addWidget(m_customerChoice, 0, 2, 1, 3);
    grid->addWidget(m_customerBox, 0, 5);
    grid->addWidget(m_fromCheck, 1, 0);
    grid->addWidget(m_fromLabel, 1, 1);
    grid->addWidget(m_fromEdit, 1, 2);
    grid->addWidget(m_toCheck, 1, 3);
    grid->addWidget(m_toLabel, 1, 4, Qt::AlignRight);
    grid->addWidget(m_toEdit, 1, 5);
    grid->addWidget(m_goodsCheck, 2, 0);
    grid->addWidget(m_goodsLabel, 2, 1);
    grid->addWidget(m_goodsChoice, 2, 2, 1, 3);
    grid->addWidget(m_goodsBox, 2, 5);
    topLayout->addWidget(params);

    auto* tableBox = new QGroupBox(QStringLiteral(" Tabuľka "), top);
    auto* tableGrid = new QGridLayout(tableBox);
    const char* tableTitles[] = {"Tovarov", "Skupín tov.", "Zákazníkov", "Skupín zák.", "Bez tabuľky"};
    auto* tableGroup = new QButtonGroup(this);
    // Button ids equal the Kind values, so choices() can cast the index; for example, index 3
    // lands in row 1, column 0.
    for (int i = 0; i < 5; ++i) {
        m_tableRadios[i] = new QRadioButton(QString::fromUtf8(tableTitles[i]), tableBox);
        tableGroup->addButton(m_tableRadios[i], i);
        // Three columns, filled row by row.
        tableGrid->addWidget(m_tableRadios[i], i / 3, i % 3);
    }
    // Goods is the default result table.
    m_tableRadios[int(Kind::Goods)]->setChecked(true);
    auto* right = new QVBoxLayout;
    right->addWidget(tableBox);
    m_execute = new QPushButton(QStringLiteral("Vykonaj"), top);
    right->addWidget(m_execute);
    right->addStretch(1);
    topLayout->addLayout(right);

    auto* totals = new QGridLayout;
    const char* totalTitles[] = {"Obrat:", "Množstvo:", "Hmotnosť:", "Zisk:"};
    const char* totalNames[] = {"Obrat", "Mnozstvo", "Hmotnost", "Zisk"};
    // Four bold, right-aligned total labels; their order must match the texts from
    // MovementQuery::totalTexts, which showTotals writes by index.
    for (int i = 0; i < 4; ++i) {
        totals->addWidget(new QLabel(QString::fromUtf8(totalTitles[i]), top), i, 0);
        m_totalValues[i] = new QLabel(top);
        m_totalValues[i]->setObjectName(QString::fromLatin1(totalNames[i]));
        m_totalValues[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_totalValues[i]->setMinimumWidth(140);
        QFont bold = m_totalValues[i]->font();
        bold.setBold(true);
        m_totalValues[i]->setFont(bold);
        totals->addWidget(m_totalValues[i], i, 1);
    }
    auto* totalsBox = new QVBoxLayout;
    totalsBox->addLayout(totals);
    totalsBox->addStretch(1);
    topLayout->addLayout(totalsBox);
    topLayout->addStretch(1);

    for (QCheckBox* c : {m_customerCheck, m_goodsCheck, m_fromCheck, m_toCheck})
        connect(c, &QCheckBox::toggled, this, &TFSuma::updateEnabled);
    // Only the Skupina radios are connected. Inside each box the two radios are auto-exclusive, so
    // switching either way also toggles Skupina, and one handler sees every change.
    connect(m_customerGroup, &QRadioButton::toggled, this, [this] { updateChoiceSource(true); });
    connect(m_goodsGroup, &QRadioButton::toggled, this, [this] { updateChoiceSource(false); });
    connect(m_execute, &QPushButton::clicked, this, &TFSuma::execute);
    // Both calls give the choice boxes their first sources, since no toggled signal has fired yet.
    updateChoiceSource(true);
    updateChoiceSource(false);
    return top;
}

void TFSuma::buildGrids()
{
    const DisplayFormat money = DisplayFormat::Money;
    const DisplayFormat qty = DisplayFormat::Quantity;
    const DisplayFormat text = DisplayFormat::Plain;
    const DisplayFormat code = DisplayFormat::Code;
    const DisplayFormat plain = DisplayFormat::Plain;
    const O asc = O::Ascending;
    const O desc = O::Descending;
    // One column list per set, in Set order; the loop index i below picks both the list and the
    // set.
    const GridColumns columns[] = {
        {col("Čís.tov.", "INTTOVAR", 60, code, asc), col("Tovar", "TOVAR", 200, text),
         col("Čís.odb.", "INTFIRMA", 60, code, asc), col("Odberateľ", "FIRMA", 200, text),
         col("Dátum", "DATUM", 90, DisplayFormat::Date, asc), col("Množstvo", "MNOZSTVO", 80, qty, desc),
         col("J.", "JEDNOTKA", 35, text), col("Hmotnosť (kg)", "HMOT", 90, qty), col("Cena", "Unitprice", 80, money),
         col("Obrat", "CENA", 100, money, desc), col("Zisk", "ZISK", 90, money)},
        {col("Tovar", "FULLNAME", 240, text, asc), col("Množstvo", "MNSP", 90, qty, desc), col("MJ", "JEDN", 40, text),
         col("Hmotnosť (kg)", "VAHA", 100, qty, desc), col("Obrat", "OBRATSP", 110, money, desc),
         col("Zisk", "PROFIT", 100, qty, desc)},
        {col("Skupina tovarov", "NAZOV", 240, text, asc), col("Množstvo", "MNOZSTVO", 90, qty, desc),
         col("Hmotnosť (kg)", "VAHA", 100, qty, desc), col("Obrat", "OBRATSP", 110, qty, desc),
         col("Zisk", "PROFIT", 100, qty, desc)},
        {col("Zákazník", "NAME", 240, text, asc), col("Množstvo", "MNOZSTVO", 90, plain, desc),
         col("Hmotnosť (kg)", "VAHA", 100, qty, desc), col("Obrat", "OBRATSP", 110, money, desc),
         col("Zisk", "PROFIT", 100, money, desc)},
        {col("Skupina zákazníkov", "NAZOV", 240, text, asc), col("Množstvo", "MNOZSTVO", 90, plain, desc),
         col("Hmotnosť (kg)", "VAHA", 100, qty, desc), col("Obrat", "OBRATSP", 110, money, desc),
         col("Zisk", "PROFIT", 100, money, desc)},
    };
    // Object names of the grids, also indexed by Set; the movement entry is never applied.
    const char* names[] = {"Obraty", "Tovary", "TovSkup", "Zakaznici", "ZakSkup"};
    auto* typePage = new QWidget(m_tabs);
    auto* typeLayout = new QVBoxLayout(typePage);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < MovementQuery::Totals; ++i) {
        // Each grid starts as a child of the window. Type grids are moved onto the shared type
        // page, where all stay hidden until execute shows the one for the last result table.
        auto* grid = new DataGrid(this);
        // The type grids keep their layouts; the movement grid does not.
        if (i != MovementQuery::Movements)
            grid->setObjectName(QString::fromLatin1(names[i]));
        grid->setDataSet(&m_query->set(Set(i)));
        grid->setColumns(columns[i]);
        grid->setReadOnly(true);
        // Sort requests from a grid header go to order() with the set index captured by value.
        connect(grid, &DataGrid::orderRequested, this,
                [this, i](const QString& field, bool descending) { order(Set(i), field, descending); });
        m_grids[i] = grid;
        if (i == MovementQuery::Movements) {
            m_tabs->addTab(grid, QStringLiteral("Všetky obraty"));
        } else {
            grid->setParent(typePage);
            typeLayout->addWidget(grid);
            grid->hide();
        }
    }
    // The type page is added after the loop, so the movement tab is always index 0, which
    // bindNavigator and printReport rely on.
    m_tabs->addTab(typePage, QStringLiteral("Podľa typu"));
}

void TFSuma::updateEnabled()
{
    // Each filter check box enables its label and editor, and for customer and goods also the
    // Skupina/Konkrétny box; unchecked filters stay visible but inactive.
    const bool customer = m_customerCheck->isChecked();
    const bool goods = m_goodsCheck->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_customerLabel, m_customerChoice, m_customerBox})
        w->setEnabled(customer);
    for (QWidget* w : std::initializer_list<QWidget*>{m_goodsLabel, m_goodsChoice, m_goodsBox})
        w->setEnabled(goods);
    for (QWidget* w : std::initializer_list<QWidget*>{m_fromLabel, m_fromEdit})
        w->setEnabled(m_fromCheck->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{m_toLabel, m_toEdit})
        w->setEnabled(m_toCheck->isChecked());
}

void TFSuma::updateChoiceSource(bool customer)
{
    // Group mode lists the group code table keyed by KOD, and record mode lists customers by
    // INTFIRMA or goods by REF. The last argument is the text of the unspecified entry.
    if (customer) {
        if (m_customerGroup->isChecked())
            m_customerChoice->setSource(&m_dm.cSkZak(), QStringLiteral("KOD"), QStringLiteral("NAZOV"),
                                        QStringLiteral("<nešpecifikovaná skupina>"));
        else
            m_customerChoice->setSource(&m_dm.zakazn(), QStringLiteral("INTFIRMA"), QStringLiteral("NAME"),
                                        QStringLiteral("<nešpecifikovaný zákazník>"));
    } else {
        if (m_goodsGroup->isChecked())
            m_goodsChoice->setSource(&m_dm.cSkTov(), QStringLiteral("KOD"), QStringLiteral("NAZOV"),
                                     QStringLiteral("<nešpecifikovaná skupina>"));
        else
            m_goodsChoice->setSource(&m_dm.tovary(), QStringLiteral("REF"), QStringLiteral("FULLNAME"),
                                     QStringLiteral("<nešpecifikovaný tovar>"));
    }
}

MovementQuery::Choices TFSuma::choices() const
{
    MovementQuery::Choices c;
    // The table radios are exclusive within one button group, so at most one matches; if none is
    // checked, kind keeps its default.
    for (int i = 0; i < 5; ++i)
        if (m_tableRadios[i]->isChecked())
            c.kind = Kind(i);
    const auto filter = [](QCheckBox* check, QRadioButton* group, ChoiceBox* choice) {
        MovementQuery::Filter f;
        f.on = check->isChecked();
        f.group = group->isChecked();
        // A key that is not a number gives 0 from toLongLong.
        f.key = choice->key().toLongLong();
        f.name = choice->currentText();
        return f;
    };
    c.customer = filter(m_customerCheck, m_customerGroup, m_customerChoice);
    c.goods = filter(m_goodsCheck, m_goodsGroup, m_goodsChoice);
    // An unchecked date leaves from or to as Choices default-constructs it.
    if (m_fromCheck->isChecked())
        c.from = m_fromEdit->date();
    if (m_toCheck->isChecked())
        c.to = m_toEdit->date();
    return c;
}

bool TFSuma::checkDate(QCheckBox* check, DateEdit* edit, const QString& title)
{
    // Passes when the filter is off or the date parses. Otherwise the message tells an empty field
    // apart from unparsable text, and focus and selection go back to the field for retyping.
    if (!check->isChecked() || edit->date().isValid())
        return true;
    const QString text = edit->lineEdit()->text().trimmed();
    Prompter::current().error(text.isEmpty() ? QStringLiteral("%1: zadajte dátum.").arg(title)
                                             : QStringLiteral("%1: „%2“ nie je dátum.").arg(title, text),
                              m_app.appTitle());
    edit->lineEdit()->setFocus();
    edit->lineEdit()->selectAll();
    return false;
}

bool TFSuma::execute()
{
    // Both dates are checked before anything changes, so a bad date leaves the previous results,
    // totals and grids untouched.
    if (!checkDate(m_fromCheck, m_fromEdit, QStringLiteral("Od dátumu")) ||
        !checkDate(m_toCheck, m_toEdit, QStringLiteral("Po dátum")))
        return false;
    // Hides every type grid from Goods up to, but not including, Totals, so only the grid for the
    // new run is shown below.
    for (int i = MovementQuery::Goods; i < MovementQuery::Totals; ++i)
        m_grids[i]->hide();
    QString error;
    try {
        // Engine and application errors are caught and kept, so the totals, grid and navigator are
        // still refreshed from whatever state the query reached before the message appears.
        m_query->execute(choices(), Progress::current());
    } catch (const EngineError& e) {
        error = e.message();
    } catch (const TVaxolException& e) {
        error = e.message();
    }
    showTotals();
    // Shows only the grid whose set belongs to the kind just run; with no type set, the type page
    // stays empty.
    if (m_query->typeSet())
        m_grids[MovementQuery::setOf(m_query->lastKind())]->show();
    bindNavigator();
    if (!error.isEmpty()) {
        Prompter::current().error(error, m_app.appTitle());
        return false;
    }
    // A failed run returns before these lines, so it never disables print and preview that an
    // earlier run enabled.
    m_print->setEnabled(true);
    m_preview->setEnabled(true);
    return true;
}

void TFSuma::showTotals()
{
    const QStringList texts = MovementQuery::totalTexts(m_query->totals());
    for (int i = 0; i < 4; ++i)
        m_totalValues[i]->setText(m_query->executed() ? texts[i] : QString());
}

void TFSuma::order(MovementQuery::Set which, const QString& field, bool descending)
{
    try {
        // A failed reorder is reported, yet the grid still marks the field as its order field.
        m_query->setOrder(which, field, descending);
    } catch (const EngineError& e) {
        Prompter::current().error(e.message(), m_app.appTitle());
    }
    m_grids[which]->setOrderField(field);
}

void TFSuma::bindNavigator()
{
    // Tab 0 holds the movements; any other tab uses the current type set, which may be null and
    // then leaves the navigator and export with nothing.
    m_navigatorSet = m_tabs->currentIndex() == 0 ? &m_query->movements() : m_query->typeSet();
    m_panel->setDataSet(m_navigatorSet);
}

void TFSuma::printReport(bool preview)
{
    // The movement tab prints or previews the detail report as asked. The type tab below always
    // previews and passes true to the sink, whatever preview says.
    if (m_tabs->currentIndex() == 0) {
        TrptTovDet report(m_query->movements());
        report.setTexts(m_query->description(), m_app.year());
        if (m_sink)
            m_sink(report.report(), report.dataSet(), preview);
        else if (preview)
            report.preview(this);
        else
            report.print();
        return;
    }
    Query* typeSet = m_query->typeSet();
    // No type set means nothing to print, and no message is shown.
    if (!typeSet)
        return;
    MovementTypeReport report(*typeSet, m_query->reportVariables());
    if (m_sink)
        m_sink(report.report(), report.dataSet(), true);
    else
        report.preview(this);
}

void TFSuma::exportCurrent()
{
    if (!m_navigatorSet)
        return;
    // Widths come from the grid bound to the navigator set; if no grid matches, the hash stays
    // empty.
    QHash<QString, int> widths;
    for (const DataGrid* grid : m_grids)
        if (grid->dataSet() == m_navigatorSet)
            widths = grid->fieldWidths();
    m_app.exportDataSet(*m_navigatorSet, widths);
}
