#include "DataGrid.h"

#include "DataSetModel.h"
#include "app/Prompter.h"
#include "engine/DataSet.h"
#include "engine/EngineError.h"

#include <QHeaderView>
#include <QScrollBar>

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    setModel(m_model);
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
    if (DataSet* old = m_model->dataSet())
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataSet(dataSet);
    if (dataSet) {
        connect(dataSet, &DataSet::scrolled, this, &DataGrid::followDataSet);
        connect(dataSet, &DataSet::dataChanged, this, &DataGrid::followDataSet);
    }
    followDataSet();
}

DataSet* DataGrid::dataSet() const { return m_model->dataSet(); }

void DataGrid::setColumns(const GridColumns& columns)
{
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns[i].width);
    syncFrozenColumns();
}

void DataGrid::setOrderField(const QString& field) { m_model->setOrderField(field); }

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
    if (m_following || !ds || !ds->isActive() || !current.isValid() || current.row() == ds->recNo())
        return;
    m_following = true;
    try {
        ds->moveTo(current.row());
    } catch (const EngineError& e) {
        Prompter::current().error(e.message());
    }
    m_following = false;
    if (ds->recNo() >= 0 && ds->recNo() != current.row())
        followDataSet();
}

QString DataGrid::columnLayout() const
{
    QStringList widths;
    for (int i = 0; i < m_model->columnCount(); ++i)
        widths << QString::number(columnWidth(i));
    return widths.join(QLatin1Char(','));
}

void DataGrid::restoreColumnLayout(const QString& layout)
{
    const QStringList widths = layout.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < widths.size() && i < m_model->columnCount(); ++i) {
        bool ok = false;
        const int w = widths[i].toInt(&ok);
        if (ok && w > 0 && w < 2000)
            setColumnWidth(i, w);
    }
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
        connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
                &QAbstractSlider::setValue);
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
    if (!m_frozen || index.column() >= m_frozenCount)
        QTableView::scrollTo(index, hint);
}
