/*
 * Binds one editor to a field of a data set's current record. setDataSet routes the data set's
 * scroll, data, state and current-row signals into refresh. refresh passes the field's value to
 * the Show callback, or an invalid QVariant when the data set is inactive or lacks the field.
 * startEdit and write change the record only through guarded.
 */
#include "DataLink.h"

#include "app/Prompter.h"
#include "engine/EngineError.h"

DataLink::DataLink(QObject* owner, Show show) : QObject(owner), m_show(std::move(show)) {}

void DataLink::setDataSet(DataSet* dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &DataSet::scrolled, this, &DataLink::refresh);
        connect(m_dataSet, &DataSet::dataChanged, this, &DataLink::refresh);
        connect(m_dataSet, &DataSet::stateChanged, this, &DataLink::refresh);
        // A value set while editing (by another control or by code) shows at once.
        connect(m_dataSet, &DataSet::rowChanged, this, [this](int row) {
            if (row == m_dataSet->recNo())
                refresh();
        });
    }
    refresh();
}

void DataLink::setField(const QString& field)
{
    m_field = field;
    refresh();
}

bool DataLink::canEdit() const
{
    return m_dataSet && m_dataSet->isActive() && m_dataSet->canModify() && m_dataSet->hasField(m_field) &&
           !m_dataSet->isCalculated(m_dataSet->fieldIndex(m_field));
}

void DataLink::refresh()
{
    if (m_writing)
        return;
    const bool ok = m_dataSet && m_dataSet->isActive() && m_dataSet->hasField(m_field);
    m_show(ok ? m_dataSet->fieldValue(m_dataSet->fieldIndex(m_field)) : QVariant());
}

void DataLink::startEdit()
{
    if (canEdit() && !m_dataSet->isEditing())
        guarded([this] { m_dataSet->edit(); });
}

bool DataLink::write(const QVariant& value)
{
    if (!canEdit())
        return false;
    return guarded([&] {
        m_dataSet->edit();
        m_dataSet->setValue(m_field, value);
    });
}

bool DataLink::guarded(const std::function<void()>& change)
{
    // The flag is set before the change so that the signals edit() and setValue() emit do not
    // refresh the editor over the value being written. On failure it is cleared before refresh, so
    // the stored value does show again.
    m_writing = true;
    try {
        change();
    } catch (const EngineError& e) {
        m_writing = false;
        Prompter::current().error(e.message());
        refresh();
        return false;
    }
    m_writing = false;
    return true;
}
