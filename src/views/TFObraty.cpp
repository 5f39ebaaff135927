/*
 * Builds the daily turnover browser: one DataGrid per DailyTurnoverData set, each placed on the
 * tab page whose index equals the set's value. Every set before Set::Days gets a check box that
 * opens or closes its set and shows or hides its tab. The data object is created and opened first,
 * because the grids bind to its sets. The bottom panel's navigator and export work on a single
 * set, m_navigatorSet, which follows the current tab and the boxes. Header clicks reorder through
 * the data object, and the grid moves its mark only when the data accepts the new order.
 */
#include "TFObraty.h"

#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "controls/BottomPanel.h"
#include "controls/DataGrid.h"
#include "controls/FormPlacement.h"
#include "engine/EngineError.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Set = DailyTurnoverData::Set;

// A column ordered as the data allow for its field.
GridColumn col(Set set, const char* title, const char* field, int width, DisplayFormat format)
{
    // Maps the data's order for this field onto the grid's order, so the header marks only the
    // columns the result set can be sorted by; None leaves the column plain.
    const QString name = QString::fromLatin1(field);
    GridColumn::Order order = GridColumn::Order::None;
    switch (DailyTurnoverData::orderOf(set, name)) {
    case DailyTurnoverData::Order::Ascending:
        order = GridColumn::Order::Ascending;
        break;
    case DailyTurnoverData::Order::Descending:
        order = GridColumn::Order::Descending;
        break;
    case DailyTurnoverData::Order::None:
        break;
    }
    return {QString::fromUtf8(title), name, width, format, true, order};
}

// Both arrays are indexed by Set value and must follow the enum's order; the grid names also name
// the check boxes, with a CB prefix.
const char* const kGridNames[] = {"Zakaznici", "Tovary", "ZakSkup", "TovSkup", "DObraty"};
const char* const kTitles[] = {"Zákazníci", "Tovary", "Zákaznícke skupiny", "Tovarové skupiny", "Denné obraty"};

} // namespace

TFObraty::TFObraty(TRukApplication& app, TDM* lookups, QWidget* parent) : QWidget(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Evidencia obratov"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The sets must be open before buildGrids binds each grid to one of them; open() may throw,
    // and then the form is never constructed.
    m_data = std::make_unique<DailyTurnoverData>(app, lookups);
    m_data->open();

    auto* choices = new QGroupBox(this);
    auto* choiceLayout = new QHBoxLayout(choices);
    // Only the sets before Days get a box, so the daily set cannot be closed from here.
    for (int i = 0; i < Set::Days; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kTitles[i]), choices);
        box->setObjectName(QStringLiteral("CB") + QString::fromLatin1(kGridNames[i]));
        choiceLayout->addWidget(box);
        // The captured index is the set, so a box opens or closes exactly the set at its own
        // position in kTitles.
        connect(box, &QCheckBox::toggled, this, [this, i](bool checked) { showSet(Set(i), checked); });
        m_checks[i] = box;
    }
    choiceLayout->addStretch(1);

    m_tabs = new QTabWidget(this);
    buildGrids();
    for (int i = 0; i < Set::SetCount; ++i)
        m_tabs->addTab(m_grids[i], QString::fromUtf8(kTitles[i]));
    // Only the days show until a box is ticked.
    m_tabs->setCurrentIndex(Set::Days);
    // Days was made current first, so hiding the other tabs does not move the current page; all of
    // this happens before currentChanged is connected, so the handler never runs while m_panel is
    // still unset.
    for (int i = 0; i < Set::Days; ++i)
        m_tabs->setTabVisible(i, false);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // currentChanged reports -1 when no tab is current; only real set indices rebind the
        // navigator.
        if (index >= 0 && index < Set::SetCount)
            bindNavigator(Set(index));
    });

    m_panel = new BottomPanel(this);
    m_panel->closeButton()->setToolTip(QStringLiteral("Zavri obraty"));
    m_panel->closeButton()->setStatusTip(QStringLiteral("Ukončenie práce s obratmi."));
    m_panel->exportButton()->setToolTip(QStringLiteral("Export do súboru"));
    connect(m_panel, &BottomPanel::closeClicked, this, &QWidget::close);
    connect(m_panel, &BottomPanel::exportClicked, this, &TFObraty::exportCurrent);
    // Binds explicitly because the change that made Days current happened before the handler was
    // connected.
    bindNavigator(Set::Days);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(choices);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_panel);

    FormPlacement::attach(this, app.getFormsKey(), QStringLiteral("Obraty"));
}

TFObraty::~TFObraty()
{
    // Closes the sets opened in the constructor.
    m_data->close();
}

void TFObraty::buildGrids()
{
    const DisplayFormat money = DisplayFormat::Money;
    const DisplayFormat qty = DisplayFormat::Quantity;
    const DisplayFormat text = DisplayFormat::Plain;
    const DisplayFormat code = DisplayFormat::Code;
    const GridColumns columns[] = {
        {col(Set::Customers, "#", "INTFIRMA", 60, code), col(Set::Customers, "Názov zákazníka", "FIRMA", 260, text),
         col(Set::Customers, "Obrat", "OBRATSP", 120, money)},
        {col(Set::Goods, "#", "INTTOVAR", 60, code), col(Set::Goods, "Tovar", "FULLNAME", 240, text),
         col(Set::Goods, "Množstvo", "MNSP", 100, qty), col(Set::Goods, "MJ", "JEDN", 40, text),
         col(Set::Goods, "Hmotnosť (kg)", "HMOTNOST", 110, qty), col(Set::Goods, "Obrat", "OBRATSP", 120, money)},
        {col(Set::CustomerGroups, "#", "SKUPINA", 50, code),
         col(Set::CustomerGroups, "Názov zákazníka", "NSKUPINA", 240, text),
         col(Set::CustomerGroups, "Obrat", "OBRATSP", 120, money)},
        {col(Set::GoodsGroups, "#", "SKUPINA", 50, code),
         col(Set::GoodsGroups, "Tovarová skupina", "NSKUPINA", 240, text),
         col(Set::GoodsGroups, "Obrat", "OBRATSP", 120, money)},
        {col(Set::Days, "Sledovaný deň", "DATUM", 110, DisplayFormat::Date),
         col(Set::Days, "Obrat", "CENASP", 120, money)},
    };
    for (int i = 0; i < Set::SetCount; ++i) {
        auto* grid = new DataGrid(this);
        grid->setObjectName(QString::fromLatin1(kGridNames[i]));
        grid->setDataSet(&m_data->set(Set(i)));
        grid->setColumns(columns[i]);
        // The starting mark comes from the data object, so the grid shows the order the result set
        // actually has.
        grid->setOrderField(m_data->orderField(Set(i)));
        grid->horizontalHeader()->setSectionsMovable(true);
        // Each grid's request carries its own set index, which order() uses to reach the data and
        // the grid.
        connect(grid, &DataGrid::orderRequested, this, [this, i](const QString& field) { order(Set(i), field); });
        m_grids[i] = grid;
    }
}

void TFObraty::showSet(Set which, bool shown)
{
    if (shown) {
        try {
            // Opening may fail. The box is then unticked with its signals blocked, because an
            // unblocked toggled(false) would call showSet again and close a set that never opened.
            // The tab stays hidden.
            m_data->setOpen(which, true);
        } catch (const EngineError& e) {
            Prompter::current().error(e.message(), m_app.appTitle());
            const QSignalBlocker block(m_checks[which]);
            m_checks[which]->setChecked(false);
            return;
        }
        m_tabs->setTabVisible(which, true);
        m_tabs->setCurrentIndex(which);
        bindNavigator(which);
        return;
    }
    // Read before the tab is hidden, because hiding the current tab may move the current index.
    const bool active = m_tabs->currentIndex() == which;
    m_data->setOpen(which, false);
    m_tabs->setTabVisible(which, false);
    // The navigator returns to the days only when the closed set was the one on screen; otherwise
    // it keeps its set.
    if (active) {
        m_tabs->setCurrentIndex(Set::Days);
        bindNavigator(Set::Days);
    }
}

void TFObraty::order(Set which, const QString& field)
{
    try {
        // setOrder reports whether the order changed; the grid's mark moves only then, and after
        // an EngineError it stays on the old field.
        if (m_data->setOrder(which, field))
            m_grids[which]->setOrderField(field);
    } catch (const EngineError& e) {
        Prompter::current().error(e.message(), m_app.appTitle());
    }
}

void TFObraty::bindNavigator(Set which)
{
    m_navigatorSet = which;
    m_panel->setDataSet(&m_data->set(which));
}

void TFObraty::exportCurrent()
{
    DataSet& current = m_data->set(m_navigatorSet);
    // A closed set exports nothing; the widths come from the grid with the same index as the set.
    if (current.isActive())
        m_app.exportDataSet(current, m_grids[m_navigatorSet]->fieldWidths());
}
