#pragma once

#include "EngineError.h"
#include "FieldDef.h"

#include <QHash>
#include <QVector>
#include <memory>

class SqliteDb;
class SqlStatement;
class DbfFile;

// The record writes of one table, shared by Table and by live queries: insert, update of the
// changed fields and delete, by record id (the SQLite rowid; for a dBASE table its record
// number, written to the file and to the copy loaded into the connection). The fields are the
// columns the values stand for, in their order (a live query may hold only some of the table's
// fields; the others are left empty on insert). Statements are prepared on first use and kept:
// updates per set of changed fields.
class TableWriter
{
public:
    // `table` is the quoted (possibly schema-qualified) table name inside `db`; `displayName`
    // names the table in messages.
    TableWriter(SqliteDb& db, const QString& table, const FieldDefs& fields, const QString& displayName,
                DbfFile* dbf = nullptr);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // Returns the new record's id. A duplicate key raises EngineError with a Slovak message.
    qint64 insert(const QVector<QVariant>& values);
    // Writes the fields listed in `changed` (indexes into the fields).
    void update(qint64 id, const QVector<QVariant>& values, const QList<int>& changed);
    void remove(qint64 id);

private:
    EngineError translated(const EngineError& e) const;
    SqlStatement& statement(std::unique_ptr<SqlStatement>& slot, const QString& sql);

    SqliteDb& m_db;
    QString m_table;
    FieldDefs m_fields;
    QString m_displayName;
    DbfFile* m_dbf;
    std::unique_ptr<SqlStatement> m_insert;
    std::unique_ptr<SqlStatement> m_delete;
    QHash<QString, std::shared_ptr<SqlStatement>> m_updates; // by the changed fields' indexes
};
