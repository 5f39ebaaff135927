/*
 * Builds the transfer dialog over a TdmoImp: a drop-down of stores and a multi-select grid of
 * movement types, where a row's selection is its tick. The constructor opens both data sets
 * through TdmoImp, ticks the remembered rows and restores the saved placement. ticksChanged keeps
 * m_ticked in the order the rows were ticked, and OK hands the store code and m_ticked to
 * TdmoImp::accept. done saves the placement and releases the store data set on every close.
 * runTransferDialog ties these steps together and owns the TdmoImp for the dialog's lifetime.
 */
#include "TfrmImpStockDlg.h"

#include "app/Prompter.h"
#include "app/TRukApplication.h"
#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"
#include "controls/FormPlacement.h"
#include "transfer/TDMY.h"
#include "transfer/TdmoImp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString StorageName = QStringLiteral("ImpStock");

// The movement-type code column: centred, with the row's selection shown as a ticked check box
// (ticking a movement type selects its row).
class TickDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The check state comes from the view's selection, not from the model, so the grid's model
    // needs no check role. Without a view or a selection model the box shows unticked.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
        const bool ticked = view && view->selectionModel() && view->selectionModel()->isRowSelected(index.row(), {});
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = ticked ? Qt::Checked : Qt::Unchecked;
        option->displayAlignment = Qt::AlignCenter;
    }
};

// The stores as the drop-down shows them: code and name on one line.
class StoreLineModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || index.column() != 0)
            return QIdentityProxyModel::data(index, role);
        // Both parts are trimmed, so a padded code "A1  " with the name "Main" shows as "A1
        // Main", and a store with an empty name shows only "A1".
        const QString code = QIdentityProxyModel::data(index, role).toString().trimmed();
        const QString name = QIdentityProxyModel::data(index.siblingAtColumn(1), role).toString().trimmed();
        return name.isEmpty() ? code : code + QStringLiteral("  ") + name;
    }
};

} // namespace

TfrmImpStockDlg::TfrmImpStockDlg(TRukApplication& app, TdmoImp& data, TDMY& transfer, QWidget* parent)
    : QDialog(parent), m_app(app), m_data(data), m_transfer(transfer)
{
    setWindowTitle(QStringLiteral("Prenos údajov zo skladu"));

    m_storeCombo = new QComboBox(this);
    m_storeModel = new DataSetModel(m_storeCombo);
    m_storeModel->setColumns({{QStringLiteral("Sklad"), QStringLiteral("SHORTNAME"), 60, DisplayFormat::Plain},
                              {QStringLiteral("Názov"), QStringLiteral("FULLNAME"), 200, DisplayFormat::Plain}});
    // The proxy sits between the data set model and the combo, so only the shown text changes;
    // rows and indexes stay those of the stores data set.
    auto* storeLines = new StoreLineModel(m_storeCombo);
    storeLines->setSourceModel(m_storeModel);
    auto* storeView = new QTableView(m_storeCombo);
    storeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    storeView->verticalHeader()->hide();
    storeView->horizontalHeader()->hide();
    storeView->horizontalHeader()->setStretchLastSection(true);
    storeView->setWordWrap(false);
    storeView->setMinimumWidth(320);
    m_storeCombo->setModel(storeLines);
    m_storeCombo->setView(storeView);
    m_storeCombo->setModelColumn(0);
    m_storeCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Column 0 already carries both the code and the name, so the name column is hidden in the
    // pop-up.
    storeView->setColumnHidden(1, true);
    m_storeCombo->setMaxVisibleItems(8);
    auto* storeLabel = new QLabel(QStringLiteral("&Spracovať sklad:"), this);
    storeLabel->setBuddy(m_storeCombo);

    m_moveGrid = new DataGrid(this);
    m_moveGrid->setObjectName(QStringLiteral("SMDBGrid1"));
    // MultiSelection lets each click toggle a row without a modifier key, which makes the
    // selection behave as a set of ticks.
    m_moveGrid->setSelectionMode(QAbstractItemView::MultiSelection);
    m_moveGrid->setItemDelegateForColumn(0, new TickDelegate(m_moveGrid));
    auto* moveLabel = new QLabel(QStringLiteral("Iba výdajky s týmito druhmi po&hybov"), this);
    moveLabel->setBuddy(m_moveGrid);

    m_okButton = new QPushButton(QStringLiteral("&Preniesť"), this);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("&Zrušiť"), this);
    connect(m_okButton, &QPushButton::clicked, this, &TfrmImpStockDlg::btnOKClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* storeRow = new QHBoxLayout;
    storeRow->addWidget(storeLabel);
    storeRow->addWidget(m_storeCombo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(storeRow);
    layout->addWidget(moveLabel);
    layout->addWidget(m_moveGrid, 1);
    layout->addLayout(buttons);
    resize(460, 380);

    // FormCreate: the working store, then the movement types remembered from the last transfer.
    m_data.openStores();
    // openStores runs first so that recNo is the located working store; the combo's row numbers
    // are taken to match the data set's record numbers.
    m_storeModel->setDataSet(&m_data.stores());
    m_storeCombo->setCurrentIndex(m_data.stores().recNo());

    const QList<int> remembered = m_data.openMoveTypes();
    // The current record is captured right after openMoveTypes, before the grid is bound. It is
    // later set as the current index with NoUpdate, which moves the cursor without ticking
    // anything.
    const int current = m_data.moveTypes().recNo();
    m_moveGrid->setDataSet(&m_data.moveTypes());
    m_moveGrid->setColumns({{QStringLiteral("Druh pohybu"), QStringLiteral("SHORTNAME"), 100, DisplayFormat::Plain},
                            {QStringLiteral("Názov pohybu"), QStringLiteral("FULLNAME"), 220, DisplayFormat::Plain}});
    // Connected before the remembered rows are ticked. Each setTicked then fires ticksChanged and
    // appends one row, so m_ticked starts in the order of the configuration keys.
    connect(m_moveGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmImpStockDlg::ticksChanged);
    for (int row : remembered)
        setTicked(row, true);
    if (current >= 0)
        m_moveGrid->selectionModel()->setCurrentIndex(m_moveGrid->model()->index(current, 0),
                                                      QItemSelectionModel::NoUpdate);

    // Restored after the content is set, so the saved size and grid columns override the defaults
    // above; done saves them under the same name.
    const FormPlacement placement(m_app.getFormsKey(), StorageName);
    placement.restore(this);
    placement.restoreGrid(m_moveGrid, QStringLiteral("SMDBGrid1"));
}

TfrmImpStockDlg::~TfrmImpStockDlg() = default;

void TfrmImpStockDlg::setTicked(int row, bool ticked)
{
    // A row out of range gives an invalid index and is ignored.
    const QModelIndex index = m_moveGrid->model()->index(row, 0);
    if (!index.isValid())
        return;
    m_moveGrid->selectionModel()->select(index, (ticked ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                    QItemSelectionModel::Rows);
}

void TfrmImpStockDlg::ticksChanged()
{
    QList<int> now;
    for (const QModelIndex& index : m_moveGrid->selectionModel()->selectedRows())
        now << index.row();
    // Rows keep the order in which they were ticked; newly ticked ones come last.
    m_ticked.removeIf([&](int row) { return !now.contains(row); });
    // Example: m_ticked is [5, 2] and the selection becomes rows 1, 2 and 7. Row 5 is dropped,
    // giving [2], and the new rows 1 and 7 follow in ascending order, giving [2, 1, 7].
    std::sort(now.begin(), now.end());
    for (int row : now)
        if (!m_ticked.contains(row))
            m_ticked << row;
    // The tick delegate reads the selection while painting, so the viewport is repainted to show
    // the new ticks.
    m_moveGrid->viewport()->update();
}

void TfrmImpStockDlg::btnOKClick()
{
    // Without a movement type the transfer would empty the year's movements: the dialog stays.
    if (m_ticked.isEmpty()) {
        Prompter::current().message(QStringLiteral("Vyberte aspoň jeden druh pohybu."), Prompter::defaultCaption(),
                                    Prompter::Icon::Warning);
        return;
    }
    // With no current store row the code is empty, and accept decides what happens to it.
    const int storeRow = m_storeCombo->currentIndex();
    const QString store =
        storeRow >= 0
            ? m_data.stores().valueAt(storeRow, m_data.stores().fieldIndex(QStringLiteral("SHORTNAME"))).toString()
            : QString();
    // Errors from accept, such as the store check, are shown, and the dialog stays open.
    try {
        m_data.accept(store, m_ticked, m_transfer);
    } catch (const std::runtime_error& e) {
        Prompter::current().message(TDMY::errorMessage(e), Prompter::defaultCaption(), Prompter::Icon::Error);
        return;
    }
    // Only a successful accept closes the dialog with Accepted, which runTransferDialog reports as
    // true.
    accept();
}

// QDialog routes both accept and reject through done, so the placement is saved however the dialog
// is closed.
void TfrmImpStockDlg::done(int result)
{
    // FormClose
    const FormPlacement placement(m_app.getFormsKey(), StorageName);
    placement.save(this);
    placement.saveGrid(m_moveGrid, QStringLiteral("SMDBGrid1"));
    // The model is detached before the stores data set is closed, so the combo no longer reads
    // from a closed data set.
    m_storeModel->setDataSet(nullptr);
    m_data.stores().close();
    QDialog::done(result);
}

bool TfrmImpStockDlg::runTransferDialog(TRukApplication& app, TDMY& transfer, QWidget* parent)
{
    // data is declared before the dialog, which holds a reference to it, so it outlives the
    // dialog.
    TdmoImp data(app);
    if (!data.prepareWarehouseQueries())
        return false;
    // Covers errors from the constructor, where both data sets are opened. Such a failure is
    // shown, and the dialog is never shown.
    try {
        TfrmImpStockDlg dialog(app, data, transfer, parent);
        return dialog.exec() == QDialog::Accepted;
    } catch (const std::runtime_error& e) {
        Prompter::current().message(TDMY::errorMessage(e), Prompter::defaultCaption(), Prompter::Icon::Error);
        return false;
    }
}
