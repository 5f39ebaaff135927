/*
 * Runs a warehouse-dialect statement through WarehouseQuery when the data set opens, copies every
 * row into memory and then serves rows from that copy by index. doOpen builds the field
 * definitions from the result's column names. It types each column by its first non-empty value
 * and sizes text columns by their longest value, while doClose drops the kept rows. Setting the
 * connection or the statement closes the data set before storing the new value.
 */
#include "WarehouseDataSet.h"

#include "engine/EngineError.h"
#include "transfer/WarehouseQuery.h"

namespace {

// Maps a value's variant type onto a field type. Dates, doubles and both integer widths keep their
// kind; every other type, strings included, becomes Text.
FieldType typeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::LongLong:
    case QMetaType::Int:
        return FieldType::Integer;
    default:
        return FieldType::Text;
    }
}

// Only these values leave a column untyped: null, or a string of length zero. A string of blanks
// counts as a value and types its column as Text.
bool isEmptyValue(const QVariant& value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

} // namespace

WarehouseDataSet::WarehouseDataSet(QObject* parent) : DataSet(parent) {}

void WarehouseDataSet::setConnection(WarehouseConnection* connection)
{
    close();
    m_connection = connection;
}

void WarehouseDataSet::setSql(const QString& sql)
{
    close();
    m_sql = sql;
}

QString WarehouseDataSet::displayName() const
{
    // Without an object name, the first line of the statement stands for the data set, e.g.
    // "SELECT s_divis.Shortname, s_divis.Fullname" for the store list.
    return objectName().isEmpty() ? m_sql.section(QLatin1Char('\n'), 0, 0) : objectName();
}

FieldDefs WarehouseDataSet::doOpen()
{
    if (!m_connection)
        throw EngineError(QStringLiteral("Dotaz %1 nemá spojenie s údajmi skladu.").arg(displayName()));
    WarehouseQuery query(*m_connection, m_sql);
    query.open();
    FieldDefs defs;
    // Every column starts as Text with size 0; the rows below may change the type once and grow
    // the size.
    for (int i = 0; i < query.fieldCount(); ++i)
        defs << FieldDef{query.fieldName(i), FieldType::Text, 0, 0};
    // typed[i] marks a column whose type is fixed, so only its first non-empty value decides and
    // later values of another kind do not change it.
    QList<bool> typed(defs.size(), false);
    m_rows.clear();
    for (; !query.eof(); query.next()) {
        const QVariantList& row = query.row();
        for (int i = 0; i < defs.size(); ++i) {
            if (!typed[i] && !isEmptyValue(row[i])) {
                defs[i].type = typeOf(row[i]);
                typed[i] = true;
            }
            // A column measured while still Text keeps its longest string length as size, counting
            // rows read before it was typed (a null measures 0). For null, "AB", "ABCD" the column
            // is Text with size 4; a column that becomes Integer stops growing.
            if (defs[i].type == FieldType::Text)
                defs[i].size = std::max(defs[i].size, int(row[i].toString().size()));
        }
        // The copy outlives the local query, so fetchRow and fetchCount work without the
        // statement.
        m_rows << QVector<QVariant>(row.begin(), row.end());
    }
    return defs;
}

void WarehouseDataSet::doClose()
{
    m_rows.clear();
}

bool WarehouseDataSet::fetchRow(int row, QVector<QVariant>& values)
{
    // An index out of range returns false and leaves values untouched.
    if (row < 0 || row >= m_rows.size())
        return false;
    values = m_rows[row];
    return true;
}
