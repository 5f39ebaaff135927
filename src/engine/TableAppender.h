#pragma once

#include "DeferredIndexes.h"
#include "FieldDef.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>
#include <memory>

class SqliteDb;
class SqlStatement;

// Writes many new records into a ".db" table in one operation, without a data set's record
// buffer: each value is checked as a data set checks it (a short must fit 16 bits and an integer
// 32 bits, money is rounded to four decimals, a date must be valid, text is cut to its size and
// empty text is an empty field) and bound straight to the insert statement.
//
// The table is held exclusively from construction to commit(). Everything is one transaction:
// nothing is visible to others before commit(), and an appender destroyed without commit()
// (after an error, say) leaves the table as it was. When the table is empty at the start, its
// secondary indexes are built once at commit().
//
//   TableAppender out(dir, "Pohyby.db");
//   const int cena = out.fieldIndex("CENA");
//   for (...) { out.setNumber(cena, price); ...; out.post(); }
//   out.commit();
class TableAppender
{
public:
    // Emptied: the old records are deleted in the same transaction, so that they stay until
    // commit() puts the new ones in their place.
    enum class Start { AsItIs, Emptied };
    TableAppender(const QString& directory, const QString& tableName, Start start = Start::AsItIs);
    ~TableAppender();
    TableAppender(const TableAppender&) = delete;
    TableAppender& operator=(const TableAppender&) = delete;

    const FieldDefs& fields() const { return m_defs; }
    // The position of a field (without regard to case); raises EngineError when there is none.
    int fieldIndex(const QString& name) const;

    // Values of the record being built; a field not set before post() stays empty.
    void setInteger(int field, qint64 value);
    void setNumber(int field, double value);
    void setDate(int field, const QDate& value);
    void setText(int field, const QString& value);
    void setNull(int field);
    // Any value a data set's field accepts.
    void setValue(int field, const QVariant& value);

    // Writes the record built so far and starts an empty one, also when writing fails. A key
    // that exists already raises EngineError; the records written before stay in the open
    // transaction.
    void post();
    // Drops the values set for the record being built.
    void cancel();
    // Builds the deferred indexes and commits; returns the number of records written.
    int commit();

private:
    void requireField(int field) const;
    [[noreturn]] void reject(int field, const QVariant& value) const;

    QString m_path;
    QString m_name;
    FieldDefs m_defs;
    std::unique_ptr<SqliteDb> m_db;
    std::unique_ptr<SqlStatement> m_insert;
    DeferredIndexes m_deferredIndexes;
    int m_written = 0;
    bool m_locked = false;
    bool m_committed = false;
};
