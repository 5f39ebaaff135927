/*
 * Shows a DataSet through a DataSetModel and keeps the view's current row and the data set's
 * current record in step both ways, with m_following stopping either direction from starting the
 * other. Insert and Down on the last row add records from the keyboard, and a new record left
 * before anything is typed into it is cancelled. Header clicks become order requests, and column
 * order and widths are saved and restored as text. A second view can overlay the leftmost columns
 * so they stay in place while the rest scroll.
 */
#include "DataGrid.h"

#include "DataSetModel.h"
#include "GridDelegate.h"
#include "app/Prompter.h"
#include "engine/DataSet.h"
#include "engine/EngineError.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    setModel(m_model);
    setItemDelegate(new GridDelegate(m_model, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    // A reset (new columns, a re-opened data set) clears the view's current row: the data set's
    // current record is shown as selected again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::followDataSet);
    // Whatever the user typed makes a new record worth keeping.
    connect(m_model, &DataSetModel::recordEdited, this, [this] { m_untouchedNewRow = -1; });
    // Keeps the overlay's column widths equal to the main header when the user resizes a frozen
    // column.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (m_frozen && section < m_frozenCount) {
            m_frozen->setColumnWidth(section, size);
            updateFrozenGeometry();
        }
    });
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(DataSet* dataSet)
{
    // Removes every connection from the previous data set to this grid, the lambda below included,
    // so a replaced data set no longer moves the view.
    if (DataSet* old = m_model->dataSet())
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataSet(dataSet);
    m_untouchedNewRow = -1;
    if (dataSet) {
        connect(dataSet, &DataSet::scrolled, this, &DataGrid::followDataSet);
        connect(dataSet, &DataSet::dataChanged, this, &DataGrid::followDataSet);
        // Leaving the insert state, by posting or cancelling, ends the tracking of an untouched
        // new row.
        connect(dataSet, &DataSet::stateChanged, this, [this, dataSet] {
            if (dataSet->state() != DataSet::State::Insert)
                m_untouchedNewRow = -1;
        });
    }
    followDataSet();
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
    // Read-write grids start editing on double click, the platform's edit key or any typed key.
    setEditTriggers(readOnly ? QAbstractItemView::EditTriggers(QAbstractItemView::NoEditTriggers)
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
}

bool DataGrid::isReadOnly() const
{
    return m_model->isReadOnly();
}

bool DataGrid::canInsert() const
{
    const DataSet* ds = m_model->dataSet();
    // Inserting needs an open, modifiable data set and at least one column the user can type into.
    return ds && ds->isActive() && ds->canModify() && m_model->hasEditableColumn();
}

void DataGrid::setColourHook(DataSetModel::ColourHook hook)
{
    m_model->setColourHook(std::move(hook));
}

int DataGrid::firstEditableColumn() const
{
    // Walks the columns in on-screen order, so a column moved to the front wins over its model
    // position; 0 comes back when no visible column is editable.
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(logical) && m_model->isEditable(logical))
            return logical;
    }
    return 0;
}

void DataGrid::startNewRecord(bool append)
{
    DataSet* ds = m_model->dataSet();
    // The new record opens in the user's current column when that one is editable, else in the
    // first visible editable column.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (!m_model->isEditable(column))
        column = firstEditableColumn();
    try {
        if (append)
            ds->append();
        else
            ds->insert();
    } catch (const EngineError& e) {
        // An engine error is shown to the user and the grid stays where it was.
        Prompter::current().error(e.message());
        return;
    }
    const int row = m_model->currentRow();
    if (row < 0)
        return;
    // The flag stops currentChanged from moving the data set again while the view goes to the new
    // record's row.
    m_following = true;
    setCurrentIndex(m_model->index(row, column));
    m_following = false;
    // Kept until the user types (recordEdited) or the data set leaves the insert state; if the
    // user moves to another row first, currentChanged cancels the record.
    m_untouchedNewRow = row;
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    DataSet* ds = m_model->dataSet();
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && state() != EditingState && canInsert()) {
        if (event->key() == Qt::Key_Insert) {
            startNewRecord(false);
            return;
        }
        // The last row counts only when the model has nothing more to fetch; otherwise Down goes
        // to the view's default handling.
        const bool onLastRow =
            currentIndex().isValid() && currentIndex().row() == m_model->rowCount() - 1 && !m_model->canFetchMore({});
        if (event->key() == Qt::Key_Down && onLastRow) {
            // Down on a new record nobody typed into stays there.
            if (m_untouchedNewRow < 0)
                startNewRecord(true);
            return;
        }
    }
    // Escape outside a cell editor cancels the data set's pending edit or insert; inside an editor
    // it goes to the default handling.
    if (event->key() == Qt::Key_Escape && state() != EditingState && ds && ds->isEditing()) {
        ds->cancel();
        return;
    }
    QTableView::keyPressEvent(event);
}

DataSet* DataGrid::dataSet() const
{
    return m_model->dataSet();
}

void DataGrid::setColumns(const GridColumns& columns)
{
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns[i].width);
    syncFrozenColumns();
}

void DataGrid::setOrderField(const QString& field)
{
    m_model->setOrderField(field);
}

void DataGrid::headerClicked(int section)
{
    if (section < 0 || section >= m_model->columns().size())
        return;
    const GridColumn& c = m_model->column(section);
    if (c.orderBy == GridColumn::Order::None)
        return;
    Q_EMIT orderRequested(c.field, c.orderBy == GridColumn::Order::Descending);
}

void DataGrid::followDataSet()
{
    DataSet* ds = m_model->dataSet();
    if (!ds || !ds->isActive() || m_following)
        return;
    // The record number is used as the model row; one outside the model's rows leaves the view
    // where it is.
    const int row = ds->recNo();
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_following = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex index = m_model->index(row, column);
    // In a grid of ticks (several rows selected) following the data set must not tick or untick.
    if (selectionMode() == QAbstractItemView::SingleSelection)
        setCurrentIndex(index);
    else
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_following = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    DataSet* ds = m_model->dataSet();
    // Changes made while m_following is set, and a row the data set is already on, do not move the
    // data set.
    if (m_following || !ds || !ds->isActive() || !current.isValid() || current.row() == m_model->currentRow())
        return;
    m_following = true;
    int target = current.row();
    try {
        // A new record left without anything typed into it is dropped, not stored.
        if (m_untouchedNewRow >= 0 && ds->state() == DataSet::State::Insert) {
            const int newRow = m_untouchedNewRow;
            m_untouchedNewRow = -1;
            ds->cancel();
            // Cancelling removes the new row, so a target below it moves up one: new row at 3 and
            // a click on row 5 means the record is now at row 4.
            if (target > newRow && newRow < m_model->rowCount())
                --target;
        }
        ds->moveTo(target);
    } catch (const EngineError& e) {
        Prompter::current().error(e.message());
    }
    m_following = false;
    // When the data set ended on a row other than the one clicked (the move failed or a row was
    // dropped), the view is put back on the data set's actual record.
    if (ds->recNo() >= 0 && ds->recNo() != current.row())
        followDataSet();
}

// One "field:width" part per column in on-screen order, joined by commas, such as
// "NAME:120,CITY:80".
QString DataGrid::columnLayout() const
{
    QStringList parts;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        parts << m_model->column(logical).field + QLatin1Char(':') + QString::number(columnWidth(logical));
    }
    return parts.join(QLatin1Char(','));
}

QHash<QString, int> DataGrid::fieldWidths() const
{
    QHash<QString, int> widths;
    for (int i = 0; i < m_model->columnCount(); ++i)
        if (!isColumnHidden(i))
            widths.insert(m_model->column(i).field.toUpper(), columnWidth(i));
    return widths;
}

void DataGrid::restoreColumnLayout(const QString& layout)
{
    const auto width = [](const QString& text) {
        bool ok = false;
        const int w = text.toInt(&ok);
        // A width that is not a number or lies outside 1 to 1999 gives -1 and is not applied.
        return ok && w > 0 && w < 2000 ? w : -1;
    };
    const QStringList parts = layout.split(QLatin1Char(','), Qt::SkipEmptyParts);
    int visual = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const qsizetype colon = parts[i].lastIndexOf(QLatin1Char(':'));
        // A part without a colon is a width for the column at the same position, with no
        // reordering.
        if (colon < 0) { // widths only, by column number
            if (i < m_model->columnCount() && width(parts[i]) > 0)
                setColumnWidth(i, width(parts[i]));
            continue;
        }
        const QString field = parts[i].left(colon);
        int logical = -1;
        // Field names match without regard to letter case; a field no longer among the columns is
        // skipped.
        for (int c = 0; c < m_model->columnCount() && logical < 0; ++c)
            if (m_model->column(c).field.compare(field, Qt::CaseInsensitive) == 0)
                logical = c;
        if (logical < 0)
            continue;
        if (width(parts[i].mid(colon + 1)) > 0)
            setColumnWidth(logical, width(parts[i].mid(colon + 1)));
        const int from = horizontalHeader()->visualIndex(logical);
        // Each found field moves to the next on-screen place, rebuilding the saved order from the
        // left: "B:50,A:60" over columns A and B puts B first, then A.
        if (from >= visual) { // a field named twice keeps its first place
            horizontalHeader()->moveSection(from, visual);
            ++visual;
        }
    }
    syncFrozenColumns();
}

void DataGrid::setFrozenColumns(int count)
{
    m_frozenCount = std::max(0, count);
    if (m_frozenCount == 0) {
        delete m_frozen;
        m_frozen = nullptr;
        return;
    }
    if (!m_frozen) {
        m_frozen = new QTableView(this);
        m_frozen->setModel(m_model);
        // The overlay shares the model, delegate and selection model, so it shows the same cells
        // and the same selection.
        m_frozen->setItemDelegate(itemDelegate());
        m_frozen->setSelectionModel(selectionModel());
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->verticalHeader()->hide();
        m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_frozen->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_frozen->setAlternatingRowColors(true);
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
        // The two vertical scroll bars drive each other so rows stay aligned; setValue with an
        // unchanged value emits nothing, which ends the loop.
        connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
                &QAbstractSlider::setValue);
        // Stacking the viewport under the overlay lets the overlay paint over the main view's
        // first columns.
        viewport()->stackUnder(m_frozen);
        m_frozen->show();
    }
    syncFrozenColumns();
}

void DataGrid::syncFrozenColumns()
{
    if (!m_frozen)
        return;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        m_frozen->setColumnHidden(i, i >= m_frozenCount);
        if (i < m_frozenCount)
            m_frozen->setColumnWidth(i, columnWidth(i));
    }
    updateFrozenGeometry();
}

void DataGrid::updateFrozenGeometry()
{
    if (!m_frozen)
        return;
    int width = 0;
    for (int i = 0; i < m_frozenCount && i < m_model->columnCount(); ++i)
        width += columnWidth(i);
    // Placed right of the row header and inside the frame, exactly as wide as the frozen columns,
    // and tall enough to cover its header and the viewport.
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                          viewport()->height() + horizontalHeader()->height());
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    // A cell reached by moving left that lies under the overlay is scrolled into sight by the
    // overlap: with frozen width 150 and the cell at x 100, the bar moves back 50 pixels.
    if (m_frozen && action == MoveLeft && current.column() >= m_frozenCount) {
        int frozenWidth = 0;
        for (int i = 0; i < m_frozenCount; ++i)
            frozenWidth += columnWidth(i);
        if (visualRect(current).topLeft().x() < frozenWidth) {
            const int newValue = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth;
            horizontalScrollBar()->setValue(newValue);
        }
    }
    return current;
}

void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // Frozen columns are always in sight in the overlay, so scrolling to one of them keeps the
    // horizontal position.
    if (!m_frozen || index.column() >= m_frozenCount)
        QTableView::scrollTo(index, hint);
}
