#pragma once

#include "engine/FieldDef.h"
#include "engine/SqliteDb.h"

#include <QList>
#include <QString>
#include <QVariant>

class WarehouseConnection;

// A statement in the warehouse dialect over a WarehouseConnection, read forward from the first
// row to the last. Values follow engine/FieldDef.h (dates as QDate, numbers as qlonglong or
// double, text as QString). Errors raise EngineError.
class WarehouseQuery
{
public:
    explicit WarehouseQuery(WarehouseConnection& connection, const QString& sql = {});

    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }

    // Runs the statement and stands on its first row.
    void open();
    void close();
    bool isOpen() const { return m_open; }

    bool eof() const { return m_eof; }
    void next();

    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int index) const { return m_names.at(index); }
    // Index of the named column, letter case ignored; -1 when there is none.
    int fieldIndex(const QString& name) const;

    // The current row's values; an empty list at the end.
    const QVariantList& row() const { return m_row; }
    QVariant value(int index) const;
    // Raises EngineError when the result has no such column.
    QVariant value(const QString& name) const;

    // Finds the first row (from the start) whose column equals value, text compared without
    // regard to case and trailing blanks, and stands on it. Without a match the query stays on
    // the row it was on and the result is false.
    bool locate(const QString& column, const QVariant& value);

private:
    void readRow();
    void rewindTo(qint64 row);

    WarehouseConnection& m_connection;
    QString m_sql;
    SqlStatement m_statement;
    QStringList m_names;
    QList<bool> m_dates;
    QVariantList m_row;
    qint64 m_rowNumber = 0;
    bool m_open = false;
    bool m_eof = true;
};
