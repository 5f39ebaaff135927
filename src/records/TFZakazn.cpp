/*
 * Builds the customer cards window: a read-only customer list with its bottom panel on the left,
 * and on the right a detail area with a header and four tabbed pages (card, visits, monthly
 * turnover, groups with the ZOLT firm link). The data sets come from a CustomerCards object owned
 * by the window, and the widgets bind to them. Its customerChanged, cardChanged and visitsChanged
 * signals drive the header text, the card tab's visibility and which buttons and menu entries are
 * enabled. Buttons either forward to CustomerCards or open helper windows: the visit window, the
 * firm chooser, the chart and the reports. Closing first asks the shared edit state, and the
 * layout is kept by FormPlacement under "Zakaznici".
 */
#include "TFZakazn.h"

#include "TFNavsteva.h"
#include "TFZoltFirmy.h"
#include "app/TRukApplication.h"
#include "controls/BottomPanel.h"
#include "controls/ChoiceBox.h"
#include "controls/DataGrid.h"
#include "controls/EditStateButtons.h"
#include "controls/FieldEdits.h"
#include "controls/FormPlacement.h"
#include "engine/Query.h"
#include "reports/CustomerReports.h"
#include "views/TFChart.h"
#include "views/TFSelectType.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using O = GridColumn::Order;

// Describes one grid column. Columns default to plain, unsorted and read-only; titles are read as
// UTF-8 because they carry Slovak letters, while field names are read as Latin-1.
GridColumn col(const char* title, const char* field, int width, DisplayFormat format = DisplayFormat::Plain,
               O order = O::None, bool readOnly = true)
{
    // The braced initializer lists readOnly before order, which is not the order of the parameters
    // above, so the two must not be swapped when GridColumn changes.
    return {QString::fromUtf8(title), QString::fromLatin1(field), width, format, readOnly, order};
}

QLabel* label(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

// Creates a line edit named after its field and binds it to that field of data. A format is passed
// to bind only when given; otherwise the edit keeps the binding's default display.
FieldLineEdit* edit(DataSet* data, const char* field, QWidget* parent, const DisplayFormat* format = nullptr)
{
    auto* e = new FieldLineEdit(parent);
    e->setObjectName(QString::fromLatin1(field));
    if (format)
        e->bind(data, QString::fromLatin1(field), *format);
    else
        e->bind(data, QString::fromLatin1(field));
    return e;
}

} // namespace

TFZakazn::TFZakazn(TRukApplication& app, QMdiArea* mdi, QWidget* parent) : QWidget(parent), m_app(app), m_mdi(mdi)
{
    setWindowTitle(QStringLiteral("Zákaznícke karty"));
    // The widget is deleted when a close is accepted, and that also destroys the owned
    // CustomerCards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_data = std::make_unique<CustomerCards>(app.databasePath(), app.getStockPath(), app.getZoltYearPath());
    // The data is opened before any widget is bound, because the grids and edits below attach to
    // its data sets straight away.
    m_data->open();

    // The customer list.
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Rozdelenie"));
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_customerGrid = new DataGrid(left);
    m_customerGrid->setObjectName(QStringLiteral("Zakaznici"));
    m_customerGrid->setDataSet(&m_data->customers());
    // Every customer column can be sorted ascending from its header.
    const O A = O::Ascending;
    m_customerGrid->setColumns({col("Názov firmy", "NAME", 220, DisplayFormat::Plain, A),
                                col("IČO", "ICO", 70, DisplayFormat::Code, A),
                                col("Ulica", "STREET", 150, DisplayFormat::Plain, A),
                                col("Obec", "CITY", 110, DisplayFormat::Plain, A),
                                col("PSČ", "ZIPCODE", 50, DisplayFormat::Code, A),
                                col("Telefón 1", "TEL1", 100, DisplayFormat::Plain, A),
                                col("Telefón 2", "TEL2", 100, DisplayFormat::Plain, A),
                                col("Telefón 3", "TEL3", 100, DisplayFormat::Plain, A),
                                col("Fax", "FAX", 100, DisplayFormat::Plain, A),
                                col("E-mail", "EMAIL", 150, DisplayFormat::Plain, A),
                                col("Meno šéfa", "BOSS_FNAME", 90, DisplayFormat::Plain, A),
                                col("Priezvisko šéfa", "BOSS_LNAME", 110, DisplayFormat::Plain, A),
                                col("Titul šéfa", "BOSS_TITUL", 60, DisplayFormat::Plain, A),
                                col("Funkcia šéfa", "BOSS_FUN", 100, DisplayFormat::Plain, A),
                                col("Kód banky", "BANK", 60, DisplayFormat::Code, A),
                                col("Bankový účet", "BACC", 120, DisplayFormat::Code, A),
                                col("Skrátený názov", "SHORTNAME", 60, DisplayFormat::Plain, A),
                                col("Druh platcu DPH", "VATPAYER", 50, DisplayFormat::Plain, A),
                                col("Štát", "COUNTRY", 80, DisplayFormat::Plain, A),
                                col("DIČ", "DIC", 100, DisplayFormat::Code, A)});
    m_customerGrid->setReadOnly(true);
    m_customerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The requested direction is ignored; CustomerCards sorts by the field, and the grid then only
    // marks that column as the current order.
    connect(m_customerGrid, &DataGrid::orderRequested, this, [this](const QString& field, bool) {
        m_data->setCustomerOrder(field);
        m_customerGrid->setOrderField(field);
    });
    leftLayout->addWidget(m_customerGrid, 1);
    m_panel = new BottomPanel(left);
    m_panel->setDataSet(&m_data->customers());
    m_panel->exportButton()->setToolTip(QStringLiteral("Export do súboru"));
    // The detail switch is placed into the bottom panel's own layout. It starts checked because
    // the detail area starts shown.
    m_detailButton = new QToolButton(m_panel);
    m_detailButton->setText(QStringLiteral("Detailné informácie"));
    m_detailButton->setToolTip(QStringLiteral("Detailné informácie"));
    m_detailButton->setCheckable(true);
    m_detailButton->setChecked(true);
    m_panel->layout()->addWidget(m_detailButton);
    // Connected to clicked rather than toggled, because toggleDetail may refuse the change and
    // then resets the check state itself.
    connect(m_detailButton, &QToolButton::clicked, this, &TFZakazn::toggleDetail);
    connect(m_panel, &BottomPanel::closeClicked, this, &QWidget::close);
    connect(m_panel, &BottomPanel::exportClicked, this, &TFZakazn::exportCustomers);
    leftLayout->addWidget(m_panel);

    // The detail area: the header, the buttons and the pages.
    m_detail = new QWidget(splitter);
    m_detail->setObjectName(QStringLiteral("Detail"));
    FormPlacement::keepVisibility(m_detail);
    auto* detailLayout = new QVBoxLayout(m_detail);
    detailLayout->setContentsMargins(4, 0, 0, 0);
    detailLayout->addWidget(buildHeader());
    auto* buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("Uložiť zmeny"), m_detail);
    m_cancel = new QPushButton(QStringLiteral("Zrušiť zmeny"), m_detail);
    m_cardButton = new QPushButton(QStringLiteral("Nová karta"), m_detail);
    m_chartButton = new QPushButton(QStringLiteral("   Graf  "), m_detail);
    m_printCard = new QPushButton(QStringLiteral("Tlač karty"), m_detail);
    m_printCard->setToolTip(QStringLiteral("Tlač zákazníckej karty"));
    m_printVisits = new QPushButton(QStringLiteral("Tlač návštev"), m_detail);
    m_printVisits->setToolTip(QStringLiteral("Tlač návštev zákazníka s témami jednania"));
    for (QPushButton* b : {m_save, m_cancel, m_cardButton, m_chartButton, m_printCard, m_printVisits})
        buttons->addWidget(b);
    buttons->addStretch(1);
    detailLayout->addLayout(buttons);
    // Save and cancel follow the shared edit state, which covers every edit in the detail area.
    EditStateButtons::bind(m_data->editState(), m_save, m_cancel);
    connect(m_cardButton, &QPushButton::clicked, this, &TFZakazn::toggleCard);
    connect(m_chartButton, &QPushButton::clicked, this, &TFZakazn::showChart);
    connect(m_printCard, &QPushButton::clicked, this, &TFZakazn::printCard);
    connect(m_printVisits, &QPushButton::clicked, this, &TFZakazn::printVisits);

    // The tabs are added in the order that the indices CardPage, VisitsPage and TurnoverPage are
    // used with elsewhere, so reordering them changes which tab each index names.
    m_pages = new QTabWidget(m_detail);
    m_cardPage = buildCardPage();
    m_pages->addTab(m_cardPage, QStringLiteral("Zákazn. karta"));
    m_pages->addTab(buildVisitsPage(), QStringLiteral("Návštevy"));
    m_pages->addTab(buildTurnoverPage(), QStringLiteral("Výkaz mes. obratov"));
    m_pages->addTab(buildGroupsPage(), QStringLiteral("Pridanie do skupiny"));
    detailLayout->addWidget(m_pages, 1);
    // Each tab change re-evaluates the chart and print buttons, which depend on the current page.
    connect(m_pages, &QTabWidget::currentChanged, this, &TFZakazn::updatePageButtons);
    // Extra width goes to the detail side of the splitter.
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(m_data.get(), &CustomerCards::customerChanged, this, &TFZakazn::customerChanged);
    connect(m_data.get(), &CustomerCards::cardChanged, this, &TFZakazn::updateCard);
    connect(m_data.get(), &CustomerCards::visitsChanged, this, &TFZakazn::updateVisitMenu);
    // Both edits and state changes of the visits refresh the context menu, so it stays right while
    // a visit row is being edited.
    for (DataSet* d : {static_cast<DataSet*>(&m_data->visits())}) {
        connect(d, &DataSet::dataChanged, this, &TFZakazn::updateVisitMenu);
        connect(d, &DataSet::stateChanged, this, &TFZakazn::updateVisitMenu);
    }
    // Fills the header for the starting customer; through updateCard this also hides the card tab
    // when the customer has no card.
    customerChanged();
    // The window starts on the card when there is one, otherwise on the monthly turnover.
    m_pages->setCurrentIndex(m_data->hasCard() ? CardPage : TurnoverPage);
    updatePageButtons();

    FormPlacement::attach(this, app.getFormsKey(), QStringLiteral("Zakaznici"));
    // FormPlacement::attach can leave the detail area hidden, so the switch is synced with the
    // area's real state afterwards.
    m_detailButton->setChecked(!m_detail->isHidden());
}

TFZakazn::~TFZakazn() = default;

QWidget* TFZakazn::buildHeader()
{
    // The header is a grid of labels: the bold, enlarged firm name on top, then DIČ, phone and
    // fax, then the address across the remaining columns.
    auto* header = new QWidget(m_detail);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 4, 0, 4);
    m_name = new QLabel(header);
    m_name->setObjectName(QStringLiteral("Firma"));
    QFont bold = m_name->font();
    bold.setBold(true);
    // The name font is 1.2 times the label's default size, for example 9 pt becomes 10.8 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_name->setFont(bold);
    m_dic = new QLabel(header);
    m_phone = new QLabel(header);
    m_fax = new QLabel(header);
    m_address = new QLabel(header);
    grid->addWidget(m_name, 0, 0, 1, 4);
    grid->addWidget(label("DIČ:", header), 1, 0);
    grid->addWidget(m_dic, 1, 1);
    grid->addWidget(label("Telef:", header), 1, 2);
    grid->addWidget(m_phone, 1, 3);
    grid->addWidget(label("Fax:", header), 1, 4);
    grid->addWidget(m_fax, 1, 5);
    grid->addWidget(label("Adresa:", header), 2, 0);
    grid->addWidget(m_address, 2, 1, 1, 5);
    // Only the value columns 1, 3 and 5 stretch, so the captions keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    return header;
}

QWidget* TFZakazn::buildCardPage()
{
    // The page is created without a parent; addTab in the constructor reparents it into the tab
    // widget.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    DataSet* card = &m_data->card();
    // Each row pairs a contact person field with a phone or fax field. Rows with an empty caption
    // still get a label, which keeps the grid columns aligned.
    const struct
    {
        const char* caption;
        const char* field;
        const char* phoneCaption;
        const char* phone;
    } rows[] = {{"Obch. námestník:", "OBCHNAM", "Telef:", "TEL1"},
                {"Nákupca:", "NAKUPCA", "Telef:", "TEL2"},
                {"Sortimentárnka:", "SORTIMENT1", "Telef:", "TEL3"},
                {"", "OST1", "Telef:", "TEL4"},
                {"", "OST2", "Telef:", "TEL5"},
                {"", "OST3", "Fax:", "FAX"}};
    grid->addWidget(label("Kategória zákazníka:", page), 0, 0);
    auto* category = edit(card, "KATEGORIA", page);
    // Kept so that toggleCard can put the focus here after a new card is created.
    m_firstCardField = category;
    grid->addWidget(category, 0, 1);
    // Row 0 holds the category, so the six contact rows take rows 1 to 6 and the potential row
    // lands on row 7.
    int r = 1;
    for (const auto& row : rows) {
        grid->addWidget(label(row.caption, page), r, 0);
        grid->addWidget(edit(card, row.field, page), r, 1);
        grid->addWidget(label(row.phoneCaption, page), r, 2);
        grid->addWidget(edit(card, row.phone, page), r, 3);
        ++r;
    }
    grid->addWidget(label("Potenciál:", page), r, 0);
    grid->addWidget(edit(card, "POTENCIAL", page), r, 1);
    grid->addWidget(label("Využívaný potenciál:", page), r, 2);
    grid->addWidget(edit(card, "VYUZITYPOT", page), r, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    auto* memos = new QTabWidget(page);
    memos->setObjectName(QStringLiteral("Pamate"));
    const struct
    {
        const char* caption;
        const char* field;
    } memoFields[] = {{"Odbor činnosti", "ODBOR"}, {"Iné informácie", "INEINFO"}};
    // Each memo field gets its own tab, named after its caption and bound to the card data set.
    for (const auto& m : memoFields) {
        auto* memo = new FieldMemo(memos);
        memo->setObjectName(QString::fromLatin1(m.field));
        memo->bind(card, QString::fromLatin1(m.field));
        memos->addTab(memo, QString::fromUtf8(m.caption));
    }
    layout->addWidget(memos, 1);
    return page;
}

QWidget* TFZakazn::buildVisitsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_visitGrid = new DataGrid(page);
    m_visitGrid->setObjectName(QStringLiteral("Navstevy"));
    m_visitGrid->setDataSet(&m_data->visits());
    // The visit number stays read-only, while the date and the reason can be edited in place.
    m_visitGrid->setColumns({col("Číslo návšt.", "INTCIS", 80, DisplayFormat::Code),
                             col("Dátum", "DATUM", 90, DisplayFormat::Date, O::None, false),
                             col("Dôvod návštevy", "DOVOD", 400, DisplayFormat::Plain, O::None, false)});
    m_visitGrid->setReadOnly(false);
    // A double click opens the visit; typing edits the cell.
    m_visitGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The filter catches Ctrl+Enter on this grid (see eventFilter).
    m_visitGrid->installEventFilter(this);
    connect(m_visitGrid, &QAbstractItemView::doubleClicked, this, [this] { openVisit(); });
    m_visitMenu = new QMenu(m_visitGrid);
    m_newVisit = m_visitMenu->addAction(QStringLiteral("&Nová návšteva"), this, &TFZakazn::newVisit);
    m_openVisit = m_visitMenu->addAction(QStringLiteral("&Otvor návštevu"), this, &TFZakazn::openVisit);
    m_deleteVisit = m_visitMenu->addAction(QStringLiteral("&Vymaž návštevu"), this, &TFZakazn::deleteVisit);
    m_visitGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The enabled state is refreshed right before the popup. The position is mapped from the
    // viewport, where the context menu request reports it.
    connect(m_visitGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateVisitMenu();
        m_visitMenu->popup(m_visitGrid->viewport()->mapToGlobal(at));
    });
    layout->addWidget(m_visitGrid);
    return page;
}

QWidget* TFZakazn::buildTurnoverPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    DataSet* customers = &m_data->customers();
    DataSet* totals = &m_data->totals();
    // Weight totals are shown with two decimals and a "kg" suffix.
    const DisplayFormat kg = DisplayFormat::pattern(QStringLiteral("#,##0.00 kg"));
    const DisplayFormat money = DisplayFormat::Money;
    grid->addWidget(label("Kategória:", page), 0, 0);
    grid->addWidget(edit(customers, "KATEGORIA", page), 0, 1);
    grid->addWidget(label("Potenciál:", page), 0, 2);
    grid->addWidget(edit(customers, "POTENCIAL", page), 0, 3);
    grid->addWidget(label("Počet návštev:", page), 0, 4);
    grid->addWidget(edit(customers, "POCETNAVST", page), 0, 5);
    grid->addWidget(label("Hmotnosť:", page), 1, 0);
    grid->addWidget(edit(totals, "HMOTNOST", page, &kg), 1, 1);
    grid->addWidget(label("Obrat:", page), 1, 2);
    grid->addWidget(edit(totals, "OBRAT", page, &money), 1, 3);
    grid->addWidget(label("Zisk:", page), 1, 4);
    grid->addWidget(edit(totals, "ZISK", page, &money), 1, 5);
    // This runs before the month grid is built, so it touches only the six edits created above;
    // all of them become read-only and right-aligned.
    for (auto* e : page->findChildren<FieldLineEdit*>()) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
    }
    layout->addLayout(grid);
    m_monthGrid = new DataGrid(page);
    m_monthGrid->setObjectName(QStringLiteral("Mesiace"));
    m_monthGrid->setDataSet(&m_data->turnover());
    // Months sort ascending; amounts and weight sort descending, so the biggest month comes first.
    m_monthGrid->setColumns({col("Mesiac", "NMESIAC", 110, DisplayFormat::Plain, O::Ascending),
                             col("Obrat", "OBRAT", 120, DisplayFormat::Money, O::Descending),
                             col("Zisk", "ZISK", 110, DisplayFormat::Money, O::Descending),
                             col("Hmotnosť", "HMOTNOST", 110, DisplayFormat::Quantity, O::Descending)});
    m_monthGrid->setReadOnly(true);
    // Marks the month column as the current order of the turnover data set.
    m_monthGrid->setOrderField(QStringLiteral("NMESIAC"));
    connect(m_monthGrid, &DataGrid::orderRequested, this, [this](const QString& field, bool) {
        m_data->setTurnoverOrder(field);
        m_monthGrid->setOrderField(field);
    });
    layout->addWidget(m_monthGrid, 1);
    return page;
}

QWidget* TFZakazn::buildGroupsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_groupGrid = new DataGrid(page);
    m_groupGrid->setObjectName(QStringLiteral("Skupiny"));
    m_groupGrid->setDataSet(&m_data->groups());
    m_groupGrid->setColumns({col("Skupina zákazníkov", "NAZOV", 250)});
    m_groupGrid->setReadOnly(true);
    layout->addWidget(m_groupGrid, 1);

    m_groupPanel = new QWidget(page);
    m_groupPanel->setObjectName(QStringLiteral("PanelSkupiny"));
    // The filter lets a double click on the panel assign the chosen group (see eventFilter).
    m_groupPanel->installEventFilter(this);
    auto* groupRow = new QHBoxLayout(m_groupPanel);
    m_addGroup = new QPushButton(QStringLiteral("  Pridaj skupinu"), m_groupPanel);
    m_removeGroup = new QPushButton(QStringLiteral("  Vymaž skupinu"), m_groupPanel);
    m_groupChoice = new ChoiceBox(m_groupPanel);
    // The choice shows group names and reports their KOD as the key.
    m_groupChoice->setSource(&m_data->groupList(), QStringLiteral("KOD"), QStringLiteral("NAZOV"));
    m_groupChoice->setMinimumWidth(200);
    groupRow->addWidget(m_addGroup);
    groupRow->addWidget(m_removeGroup);
    groupRow->addWidget(label("Názov skupiny zákazníkov:", m_groupPanel));
    groupRow->addWidget(m_groupChoice, 1);
    layout->addWidget(m_groupPanel);
    connect(m_addGroup, &QPushButton::clicked, this, &TFZakazn::addGroup);
    connect(m_removeGroup, &QPushButton::clicked, this, [this] { m_data->removeGroup(); });
    // An empty choice reports NoKey and is ignored. Other keys are converted with toInt, and a key
    // that is not a number becomes 0.
    connect(m_groupChoice, &ChoiceBox::keyChosen, this, [this](const QString& key) {
        if (key != QLatin1String(ChoiceBox::NoKey))
            m_data->chooseGroup(key.toInt());
    });

    auto* zolt = new QGroupBox(QStringLiteral("Firma je v  ZOLT evidovaná ako:"), page);
    zolt->setObjectName(QStringLiteral("Zolt"));
    auto* zoltGrid = new QGridLayout(zolt);
    DataSet* firm = &m_data->linkedFirm();
    zoltGrid->addWidget(edit(firm, "NAME", zolt), 0, 0, 1, 4);
    zoltGrid->addWidget(edit(firm, "ZIPCODE", zolt), 1, 0);
    zoltGrid->addWidget(edit(firm, "CITY", zolt), 1, 1);
    zoltGrid->addWidget(label("IČO:", zolt), 1, 2);
    zoltGrid->addWidget(edit(firm, "ICO", zolt), 1, 3);
    // The linked firm is display-only; it changes only through chooseFirm and unlinkFirm.
    for (auto* e : zolt->findChildren<FieldLineEdit*>())
        e->setReadOnly(true);
    m_chooseFirm = new QPushButton(QStringLiteral("Výber firmy z ZOLT"), zolt);
    m_unlink = new QPushButton(QStringLiteral("  Vymaž spojenie"), zolt);
    zoltGrid->addWidget(m_chooseFirm, 2, 0);
    zoltGrid->addWidget(m_unlink, 2, 1);
    // Both ZOLT buttons are enabled once, when the page is built, from whether a link is
    // available; nothing here re-evaluates them later.
    m_chooseFirm->setEnabled(m_data->linkAvailable());
    m_unlink->setEnabled(m_data->linkAvailable());
    connect(m_chooseFirm, &QPushButton::clicked, this, &TFZakazn::chooseFirm);
    connect(m_unlink, &QPushButton::clicked, this, &TFZakazn::unlinkFirm);
    layout->addWidget(zolt);
    return page;
}

// Joins the five header labels with newlines. An empty label still leaves its line, so the text
// always has five lines.
QString TFZakazn::headerText() const
{
    return QStringList{m_name->text(), m_dic->text(), m_phone->text(), m_fax->text(), m_address->text()}.join(
        QLatin1Char('\n'));
}

void TFZakazn::customerChanged()
{
    // A customer counts as current only when its id is above 0. Without one, no card can be
    // created and no visit added.
    const bool any = m_data->currentCustomer() > 0;
    m_name->setText(m_data->customerText(QStringLiteral("NAME")));
    m_dic->setText(m_data->customerText(QStringLiteral("DIC")));
    m_phone->setText(m_data->customerText(QStringLiteral("TEL1")));
    m_fax->setText(m_data->customerText(QStringLiteral("FAX")));
    m_address->setText(m_data->customerAddress());
    // The group choice is cleared so that a group picked for one customer is not carried over to
    // the next.
    m_groupChoice->clearChoice();
    m_cardButton->setEnabled(any);
    updateCard();
    updateVisitMenu();
}

bool TFZakazn::isCardPageVisible() const
{
    return m_pages->isTabVisible(CardPage);
}

void TFZakazn::updateCard()
{
    const bool has = m_data->hasCard();
    // The current tab is read before the card tab is hidden, because hiding it can change the
    // current index.
    const bool wasActive = m_pages->currentIndex() == CardPage;
    m_pages->setTabVisible(CardPage, has);
    // Leaving the hidden card for the turnover page keeps the user off a page that no longer
    // applies.
    if (!has && wasActive)
        m_pages->setCurrentIndex(TurnoverPage);
    // The card button doubles as delete and create; its texts follow whether the customer has a
    // card.
    if (has) {
        m_cardButton->setText(QStringLiteral("Vymaž kartu"));
        m_cardButton->setToolTip(QStringLiteral("Vymaž zákaznicku karta"));
        m_cardButton->setStatusTip(QStringLiteral("Zrušenie zákazníckej karty"));
    } else {
        m_cardButton->setText(QStringLiteral("Nová karta"));
        m_cardButton->setToolTip(QStringLiteral("Nová zákaznicka karta"));
        m_cardButton->setStatusTip(QStringLiteral("Pridanie novej zákazníckej karty"));
    }
    updatePageButtons();
}

void TFZakazn::updatePageButtons()
{
    const int page = m_pages->currentIndex();
    // The chart uses the monthly figures, so it is offered only on the turnover page.
    m_chartButton->setEnabled(page == TurnoverPage);
    // Printing the card or the visits needs the card page both current and visible, which also
    // covers a hidden card tab being the current index.
    const bool card = page == CardPage && isCardPageVisible();
    m_printCard->setEnabled(card);
    m_printVisits->setEnabled(card);
}

void TFZakazn::updateVisitMenu()
{
    const bool any = m_data->hasVisits();
    m_openVisit->setEnabled(any);
    m_deleteVisit->setEnabled(any);
    // A new visit needs a current customer, while opening or deleting one needs at least one
    // visit.
    m_newVisit->setEnabled(m_data->currentCustomer() > 0);
}

void TFZakazn::toggleCard()
{
    // With a card the button deletes it; without one it creates a new card. If newCard fails,
    // nothing else changes.
    if (m_data->hasCard()) {
        m_data->deleteCard();
        return;
    }
    if (!m_data->newCard())
        return;
    // After a new card the card page is shown and focus goes to the category field.
    m_pages->setCurrentIndex(CardPage);
    m_firstCardField->setFocus();
}

void TFZakazn::toggleDetail()
{
    EditState& state = m_data->editState();
    // While the detail edits are unsaved, askToSave must agree before the area is shown or hidden.
    if (!state.isEditing() || state.askToSave(0))
        m_detail->setVisible(m_detail->isHidden());
    // The switch is set from the real visibility, so a refused change undoes the check state the
    // click gave it.
    m_detailButton->setChecked(!m_detail->isHidden());
}

void TFZakazn::newVisit()
{
    // The visits page is shown first so that the new row is visible in the grid that gets the
    // focus.
    m_pages->setCurrentIndex(VisitsPage);
    m_data->newVisit();
    m_visitGrid->setFocus();
}

void TFZakazn::deleteVisit()
{
    CustomerCards::VisitKey key;
    key.customer = m_data->currentCustomer();
    // The key is captured before deleting, because afterwards the current row is another visit or
    // none. Without any visits it is 0.
    key.visit = m_data->hasVisits() ? int(m_data->visits().value(QStringLiteral("INTCIS")).toLongLong()) : 0;
    const bool removed = m_data->deleteVisit();
    updateVisitMenu();
    // The visit window does not stay on a visit that is gone (its edits would go nowhere).
    if (removed && m_visitWindow && m_visitWindow->data().customer() == key.customer &&
        m_visitWindow->data().visit() == key.visit) {
        m_visitWindow->data().editState().cancel();
        m_visitWindow->close();
    }
}

void TFZakazn::openVisit()
{
    CustomerCards::VisitKey key;
    if (!m_data->visitToOpen(key))
        return;
    // The visit window is created on first use and reused while it exists; each open shows the
    // chosen visit with the customer's name.
    if (!m_visitWindow)
        m_visitWindow = TFNavsteva::open(m_app, m_mdi);
    m_visitWindow->showVisit(key.customer, key.visit, m_data->customerName());
}

void TFZakazn::addGroup()
{
    m_data->addGroup();
    m_groupChoice->clearChoice();
    m_groupChoice->setFocus();
}

void TFZakazn::chooseFirm()
{
    std::unique_ptr<Query> firms = m_data->firmList();
    QString chosen;
    // A chooser function set on the window replaces the dialog. A null string means nothing was
    // chosen, while an empty but non-null string is still linked.
    if (m_firmChooser) {
        chosen = m_firmChooser(*firms);
    } else {
        TFZoltFirmy dialog(*firms, m_app.getFormsKey(), this);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.chosenFirm();
    }
    if (!chosen.isNull())
        m_data->linkFirm(chosen);
}

void TFZakazn::unlinkFirm()
{
    m_data->unlinkFirm();
}

void TFZakazn::showChart()
{
    TFSelectType select(this);
    // The chart is built only if the series choice is accepted. Each chosen series reads its
    // column from the same month query, with a fixed colour.
    const TFSelectType::Choice choice = select.ask();
    if (!choice.accepted)
        return;
    std::unique_ptr<Query> months = m_data->monthsByNumber();
    TFChart chart(this, m_app.getFormsKey());
    chart.SetMonthMode(true);
    chart.SetTitle(QStringLiteral("Mesačné obraty zákazníka"),
                   m_data->customerName() + QStringLiteral("  ") + m_app.year());
    const QString x = QStringLiteral("MESIAC");
    if (choice.turnover)
        chart.AddSeries(QStringLiteral("Obraty"), *months, x, QStringLiteral("OBRAT"), QColor(255, 0, 0));
    if (choice.profit)
        chart.AddSeries(QStringLiteral("Zisk"), *months, x, QStringLiteral("ZISK"), QColor(0, 128, 0));
    if (choice.weight)
        chart.AddSeries(QStringLiteral("Hmotnosť"), *months, x, QStringLiteral("HMOTNOST"), QColor(0, 0, 255));
    chart.exec();
}

void TFZakazn::print(int kind)
{
    // The integer kind is cast to CustomerReport::Kind, so callers pass the Card or Visits values.
    CustomerReport report(CustomerReport::Kind(kind), *m_data, m_app);
    // A report sink receives the report and its data set in place of the preview.
    if (m_sink)
        m_sink(report.report(), report.dataSet());
    else
        report.preview(this);
}

void TFZakazn::printCard()
{
    print(CustomerReport::Card);
}

void TFZakazn::printVisits()
{
    print(CustomerReport::Visits);
}

void TFZakazn::exportCustomers()
{
    // The export uses the column widths of the customer grid, so the file follows the grid as it
    // is currently laid out.
    m_app.exportDataSet(m_data->customers(), m_customerGrid->fieldWidths());
}

bool TFZakazn::eventFilter(QObject* watched, QEvent* event)
{
    // On the visit grid only Ctrl+Return or Ctrl+Enter is consumed, to open the visit; plain Enter
    // still reaches the grid.
    if (watched == m_visitGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            openVisit();
            return true;
        }
    }
    // A double click on the group panel assigns the group only when one is chosen in the box.
    if (watched == m_groupPanel && event->type() == QEvent::MouseButtonDblClick && m_groupChoice->isChosen()) {
        m_data->chooseGroup(m_groupChoice->key().toInt());
        return true;
    }
    // All other events go on to the default handling.
    return QWidget::eventFilter(watched, event);
}

void TFZakazn::closeEvent(QCloseEvent* event)
{
    // queryClose decides whether unsaved edits may be dropped. When it refuses, the ignored event
    // keeps the window open, so the delete on close does not happen.
    if (!m_data->editState().queryClose()) {
        event->ignore();
        return;
    }
    event->accept();
}
