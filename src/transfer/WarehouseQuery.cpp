/*
 * Wraps a prepared statement from WarehouseConnection as a forward cursor. open prepares the
 * statement, records the column names and which columns are declared as dates, then steps to the
 * first row. next steps again and copies the row into m_row, converting date columns. eof turns
 * true after the last row, and m_rowNumber counts the rows read so far, the first being 1. locate
 * restarts the statement to scan from the first row; without a match it replays the rows to return
 * where it stood.
 */
#include "WarehouseQuery.h"

#include "engine/EngineError.h"
#include "engine/FieldValues.h"
#include "transfer/WarehouseConnection.h"

namespace {

// Only trailing white space is removed; leading blanks still count, so " 100" and "100" differ.
QString comparable(const QVariant& v)
{
    QString text = v.toString();
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Null equals only null. Two values that are neither strings nor dates compare as doubles, so 5
// and 5.0 match. Otherwise both compare as text, ignoring case and trailing blanks: "ab  " matches
// "AB".
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const bool numbers = a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString &&
                         a.typeId() != QMetaType::QDate && b.typeId() != QMetaType::QDate;
    if (numbers)
        return a.toDouble() == b.toDouble();
    return comparable(a).compare(comparable(b), Qt::CaseInsensitive) == 0;
}

} // namespace

WarehouseQuery::WarehouseQuery(WarehouseConnection& connection, const QString& sql)
    : m_connection(connection), m_sql(sql)
{
}

void WarehouseQuery::setSql(const QString& sql)
{
    close();
    m_sql = sql;
}

void WarehouseQuery::open()
{
    close();
    m_statement = m_connection.prepare(m_sql);
    const int columns = m_statement.columnCount();
    for (int i = 0; i < columns; ++i) {
        m_names << m_statement.columnName(i);
        const QString declared = m_statement.declaredType(i);
        // A column counts as a date only when SQLite reports a declared type that FieldValues maps
        // to Date; computed columns have no declared type and stay as stored.
        m_dates << (!declared.isEmpty() &&
                    FieldValues::fromDeclaredType(m_names.last(), declared).type == FieldType::Date);
    }
    m_open = true;
    m_rowNumber = 0;
    m_eof = false;
    // Reads the first row at once, so eof() is already true for an empty result.
    next();
}

void WarehouseQuery::close()
{
    m_statement = SqlStatement();
    m_names.clear();
    m_dates.clear();
    m_row.clear();
    m_open = false;
    m_eof = true;
}

void WarehouseQuery::next()
{
    if (!m_open || m_eof)
        return;
    if (m_statement.step()) {
        ++m_rowNumber;
        readRow();
    } else {
        m_eof = true;
        m_row.clear();
    }
}

void WarehouseQuery::readRow()
{
    m_row.resize(m_names.size());
    for (int i = 0; i < m_names.size(); ++i) {
        QVariant v = m_statement.value(i);
        // Null stays null; only stored date values are converted.
        if (m_dates[i] && !v.isNull())
            v = FieldValues::fromStorage(FieldType::Date, v);
        m_row[i] = std::move(v);
    }
}

int WarehouseQuery::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant WarehouseQuery::value(int index) const
{
    return index >= 0 && index < m_row.size() ? m_row[index] : QVariant();
}

QVariant WarehouseQuery::value(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw EngineError(QStringLiteral("Pole %1 nie je vo výsledku dotazu.").arg(name));
    return value(index);
}

// Row numbers start at 1, so rewindTo(1) restarts the statement and stands on the first row.
// Reaching row n re-reads all n rows from the start.
void WarehouseQuery::rewindTo(qint64 row)
{
    m_statement.reset();
    m_rowNumber = 0;
    m_eof = false;
    m_row.clear();
    while (m_rowNumber < row && !m_eof)
        next();
}

bool WarehouseQuery::locate(const QString& column, const QVariant& value)
{
    if (!m_open)
        return false;
    const int index = fieldIndex(column);
    if (index < 0)
        throw EngineError(QStringLiteral("Pole %1 nie je vo výsledku dotazu.").arg(column));
    // -1 marks a query that stood at the end; no return is attempted for it, and it ends at the
    // end again after a failed scan.
    const qint64 current = m_eof ? -1 : m_rowNumber;
    rewindTo(1);
    for (; !m_eof; next()) {
        if (sameValue(m_row[index], value))
            return true;
    }
    // The scan ran to the end, so the old row is reached again by replaying the statement from the
    // start.
    if (current > 0)
        rewindTo(current);
    return false;
}
