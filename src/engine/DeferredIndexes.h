#pragma once

#include <QList>
#include <QString>
#include <utility>

class SqliteDb;

// Filling an empty table in one transaction: its secondary indexes are dropped at the start and
// built once at the end, which is several times faster than keeping them up to date row by row.
// The primary index stays and checks every key as it is written. Dropping and building happen
// inside the caller's transaction, so a rollback brings the indexes back unchanged.
class DeferredIndexes
{
public:
    // Drops the secondary indexes of the table when it is empty; otherwise does nothing.
    void begin(SqliteDb& db, const QString& quotedTable);
    // Builds the dropped indexes again (still inside the transaction). True when any were built.
    bool build(SqliteDb& db);
    void clear() { m_indexes.clear(); }
    bool isEmpty() const { return m_indexes.isEmpty(); }

private:
    QList<std::pair<QString, QString>> m_indexes; // name, CREATE statement
};
