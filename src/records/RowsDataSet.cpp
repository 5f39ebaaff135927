/*
 * Keeps rows in memory: addRow pads or trims each row to the field count, and fetchRow copies one
 * back, refusing indexes outside the list.
 */
#include "RowsDataSet.h"

RowsDataSet::RowsDataSet(const FieldDefs& fields, QObject* parent) : DataSet(parent), m_fields(fields) {}

void RowsDataSet::addRow(const QVector<QVariant>& values)
{
    QVector<QVariant> row = values;
    row.resize(m_fields.size());
    m_rows << row;
}

bool RowsDataSet::fetchRow(int row, QVector<QVariant>& values)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    values = m_rows[row];
    return true;
}
