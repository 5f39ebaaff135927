/*
 * Presents a data set as a flat table whose columns come from a GridColumns list. Each column is
 * resolved once per reload into the data set's field index it shows and the one it edits. The data
 * set's signals arrive through syncFetched, which first matches m_rows to the fetched count, plus
 * one while a record is being inserted. Single inserts and removals then reach views as row
 * operations, and anything that cannot be matched falls back to a full reset. Cells of the current
 * row read the data set's record buffer; other rows read stored values through dataRow, which
 * bridges the moment a row has changed in the data set but not yet in the model.
 */
#include "DataSetModel.h"

#include "engine/DataSet.h"
#include "engine/EngineError.h"

#include <QFont>

namespace {
// The number of records asked of the data set each time a view scrolls to the end of the fetched
// rows.
constexpr int FetchBatch = 256;
}

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(DataSet* dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &DataSet::dataChanged, this, &DataSetModel::reload);
        connect(m_dataSet, &DataSet::scrolled, this, &DataSetModel::currentMoved);
        connect(m_dataSet, &DataSet::rowChanged, this, &DataSetModel::rowChanged);
        connect(m_dataSet, &DataSet::rowInserted, this, &DataSetModel::rowInserted);
        connect(m_dataSet, &DataSet::rowRemoved, this, &DataSetModel::rowRemoved);
        connect(m_dataSet, &QObject::destroyed, this, &DataSetModel::reload);
    }
    reload();
}

void DataSetModel::setColumns(const GridColumns& columns)
{
    // The reset around the assignment tells views that the column count changed; reload then
    // resolves the new columns' field indexes against the data set.
    beginResetModel();
    m_columns = columns;
    endResetModel();
    reload();
}

void DataSetModel::setOrderField(const QString& field)
{
    m_orderField = field;
    // The whole header range is announced so the italic title moves to the new ordering column;
    // with no columns the range 0..-1 would be invalid.
    if (!m_columns.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

int DataSetModel::fieldOf(int column) const
{
    // Returns -1 for columns past the resolved list, as when the data set was inactive at the last
    // reload and no indexes were resolved.
    return m_fieldIndexes.value(column, -1);
}

int DataSetModel::shownCount() const
{
    if (!m_dataSet || !m_dataSet->isActive())
        return 0;
    // The record being inserted shows as a row of its own.
    return m_dataSet->fetchedCount() + (m_dataSet->state() == DataSet::State::Insert ? 1 : 0);
}

int DataSetModel::dataRow(int row) const
{
    // Inserting at data row 5 sets m_shiftFrom 5 and m_shift 1, so model row 5 reads data row 6,
    // where the old record 5 now is. Removing row 5 sets m_shiftFrom 6 and m_shift -1, so model
    // row 6 reads data row 5.
    return m_shiftFrom >= 0 && row >= m_shiftFrom ? row + m_shift : row;
}

void DataSetModel::reload()
{
    beginResetModel();
    m_fieldIndexes.clear();
    m_editIndexes.clear();
    m_rows = 0;
    if (m_dataSet && m_dataSet->isActive()) {
        for (const GridColumn& c : m_columns) {
            m_fieldIndexes << m_dataSet->fieldIndex(c.field);
            // A column may edit a different field than it shows, so both indexes are kept per
            // column, -1 where the data set lacks the field.
            m_editIndexes << m_dataSet->fieldIndex(c.editedField());
        }
        m_rows = shownCount();
    }
    endResetModel();
}

bool DataSetModel::syncFetched(int pending)
{
    if (!m_dataSet || !m_dataSet->isActive())
        return false;
    // `pending` is subtracted so a change the caller reports itself is not counted twice. With 100
    // model rows and the data set at 101 after an insert, rowInserted passes 1, giving expected
    // 100: nothing is added here, and the caller adds the row.
    const int expected = shownCount() - pending;
    if (expected > m_rows) {
        beginInsertRows({}, m_rows, expected - 1);
        m_rows = expected;
        endInsertRows();
    } else if (expected < m_rows) {
        // Returning false tells callers the model was already rebuilt and their row operation must
        // be skipped.
        reload(); // cannot happen row by row: read everything again
        return false;
    }
    return true;
}

void DataSetModel::currentMoved()
{
    // Repaints the row that is now current, whose cells switch from stored values to the record
    // buffer.
    if (syncFetched(0))
        rowChanged(m_dataSet->recNo());
}

void DataSetModel::rowChanged(int row)
{
    if (!syncFetched(0))
        return;
    if (row >= 0 && row < m_rows && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DataSetModel::rowInserted(int row)
{
    if (!syncFetched(1))
        return;
    // A row equal to m_rows is allowed: it appends after the last row.
    if (row < 0 || row > m_rows) {
        reload();
        return;
    }
    // While views handle the about-to-insert notice, the model still has the old row count, so
    // rows from the insert point are read one further on. Once m_rows grows the rows line up
    // again, and the shift is cleared before endInsertRows.
    m_shiftFrom = row;
    m_shift = 1;
    beginInsertRows({}, row, row);
    ++m_rows;
    m_shiftFrom = -1;
    m_shift = 0;
    endInsertRows();
}

void DataSetModel::rowRemoved(int row)
{
    if (!syncFetched(-1))
        return;
    if (row < 0 || row >= m_rows) {
        reload();
        return;
    }
    // Rows after the removed one are read one back until m_rows shrinks.
    m_shiftFrom = row + 1;
    m_shift = -1;
    beginRemoveRows({}, row, row);
    --m_rows;
    m_shiftFrom = -1;
    m_shift = 0;
    endRemoveRows();
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_dataSet && m_dataSet->isActive() && !m_dataSet->allFetched();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    m_dataSet->fetchMore(FetchBatch);
    syncFetched(0);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_dataSet || !m_dataSet->isActive())
        return {};
    const GridColumn& c = m_columns.at(index.column());
    const int field = fieldOf(index.column());
    if (field < 0)
        return {};
    const int row = dataRow(index.row());
    const bool current = row == currentRow();
    // The current row reads the record buffer, so values typed but not yet posted show in the
    // grid.
    const auto valueOf = [&](int f) { return current ? m_dataSet->fieldValue(f) : m_dataSet->valueAt(row, f); };
    const auto value = [&] { return valueOf(field); };
    switch (role) {
    case Qt::DisplayRole:
        if (c.check)
            return {};
        // A lookup column that shows its key field displays the name looked up in the source
        // instead. A null key or an inactive source shows nothing.
        if (c.lookup.isSet() && c.field.compare(c.lookup.keyField, Qt::CaseInsensitive) == 0) {
            const QVariant key = value();
            if (key.isNull() || !c.lookup.source || !c.lookup.source->isActive())
                return {};
            return c.lookup.source->lookup({c.lookup.sourceKey}, {key}, c.lookup.sourceShown).toString().trimmed();
        }
        return c.format.format(value());
    case Qt::EditRole: {
        const int edited = m_editIndexes.value(index.column(), -1);
        // The editor starts from the edited field's value, which may differ from the displayed
        // text.
        return edited >= 0 ? valueOf(edited) : value();
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!m_colourHook)
            return {};
        const CellColours cc = colours(index, false);
        const QColor& colour = role == Qt::BackgroundRole ? cc.background : cc.text;
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::CheckStateRole:
        if (!c.check)
            return {};
        // A true boolean or the text "Y" counts as checked, matching what setData writes below.
        return value().toBool() || value().toString() == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.format.alignment());
    default:
        return {};
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Checking flags here makes read-only or calculated columns refuse even direct setData calls.
    if (!index.isValid() || !m_dataSet || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int field = m_editIndexes.value(index.column(), -1);
    const GridColumn& c = m_columns.at(index.column());
    m_lastError.clear();
    try {
        // edit() and setFieldValue act on the current record, so the data set is moved to the
        // edited row first.
        if (currentRow() != index.row())
            m_dataSet->moveTo(index.row());
        m_dataSet->edit();
        if (role == Qt::CheckStateRole && c.check) {
            const bool on = value.toInt() == Qt::Checked;
            const FieldType type = m_dataSet->fieldDef(field).type;
            m_dataSet->setFieldValue(field, type == FieldType::Text
                                                ? QVariant(on ? QStringLiteral("Y") : QStringLiteral("N"))
                                                : QVariant(on));
        } else if (role == Qt::EditRole) {
            m_dataSet->setFieldValue(field, value);
        } else {
            return false;
        }
    } catch (const EngineError& e) {
        // The message is kept for lastError, and the view gets false.
        m_lastError = e.message();
        return false;
    }
    // A lookup column changes its key field and the fields looked up from it: the whole row.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), int(m_columns.size()) - 1));
    Q_EMIT recordEdited(index.row());
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& c = m_columns.at(section);
    if (role == Qt::DisplayRole)
        return c.title;
    if (role == Qt::FontRole && !m_orderField.isEmpty() && c.field.compare(m_orderField, Qt::CaseInsensitive) == 0) {
        QFont font;
        font.setItalic(true);
        return font;
    }
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Check columns become user-checkable instead of editable, so they toggle by click without an
    // editor.
    if (isEditable(index.column()))
        f |= m_columns.at(index.column()).check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::isEditable(int column) const
{
    // A column is editable only when all of these hold: the model is not read-only, the column is
    // in range and not read-only, and the data set is active and modifiable. The edited field must
    // also exist and not be calculated.
    if (m_readOnly || column < 0 || column >= m_columns.size() || m_columns.at(column).readOnly || !m_dataSet ||
        !m_dataSet->isActive() || !m_dataSet->canModify())
        return false;
    const int field = m_editIndexes.value(column, -1);
    return field >= 0 && !m_dataSet->isCalculated(field);
}

bool DataSetModel::hasEditableColumn() const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (isEditable(i))
            return true;
    return false;
}

void DataSetModel::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    // Every cell is announced as changed so views query the new flags.
    if (m_rows > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

void DataSetModel::setColourHook(ColourHook hook)
{
    m_colourHook = std::move(hook);
    if (m_rows > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

DataSetModel::CellColours DataSetModel::colours(const QModelIndex& index, bool highlighted) const
{
    CellColours colours;
    if (m_colourHook && index.isValid() && index.column() < m_columns.size() && m_dataSet && m_dataSet->isActive())
        m_colourHook(Cell{*this, index.row(), m_columns.at(index.column()).field, highlighted}, colours);
    return colours;
}

int DataSetModel::currentRow() const
{
    // -1 matches no row, so an inactive model never reads the buffer.
    return m_dataSet && m_dataSet->isActive() ? m_dataSet->recNo() : -1;
}

QVariant DataSetModel::value(int row, const QString& field) const
{
    if (!m_dataSet || !m_dataSet->isActive() || row < 0 || row >= m_rows)
        return {};
    const int f = m_dataSet->fieldIndex(field);
    if (f < 0)
        return {};
    row = dataRow(row);
    // The row is translated through dataRow first, so hook calls made during an insert or removal
    // read the right record.
    return row == currentRow() ? m_dataSet->fieldValue(f) : m_dataSet->valueAt(row, f);
}
