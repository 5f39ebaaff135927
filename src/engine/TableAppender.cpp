/*
 * Appends records to a ".db" table through one prepared INSERT whose parameters ?1..?n follow the
 * table's field order, so field i is always bound as parameter i + 1. The constructor takes the
 * exclusive lock, prepares the statement and opens the transaction before any setter may run. The
 * destructor rolls back whatever commit() did not finish and releases the lock. Typed setters
 * check a value against its field and bind it directly, and values of another type go through
 * setValue and FieldValues::toStorage. post() executes and clears the bindings, and commit()
 * builds deferred indexes and commits.
 */
#include "TableAppender.h"

#include "EngineError.h"
#include "FieldValues.h"
#include "Money.h"
#include "SqliteDb.h"
#include "TableFile.h"
#include "TableLocks.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <sqlite3.h>

TableAppender::TableAppender(const QString& directory, const QString& tableName, Start start)
    : m_path(TableFile::resolve(directory, tableName)), m_name(tableName)
{
    TableFile::requireExists(m_path);
    if (TableFile::formatOf(m_path) != TableFile::Format::Sqlite)
        throw EngineError(QStringLiteral("Do tabuľky %1 nemožno zapisovať hromadne: nie je to tabuľka .db.")
                              .arg(QDir::toNativeSeparators(m_path)));
    TableLocks::acquire(m_path, TableLocks::Mode::Exclusive);
    // Set only once the lock is held, so the destructor releases a lock that was really taken.
    m_locked = true;
    try {
        m_db = std::make_unique<SqliteDb>(m_path);
        const QString inner = TableFile::innerTableName(*m_db, m_path);
        const QString table = SqliteDb::quoteName(inner);
        m_defs = TableFile::fieldDefs(*m_db, inner);
        QStringList cols, marks;
        for (int i = 0; i < m_defs.size(); ++i) {
            cols << SqliteDb::quoteName(m_defs[i].name);
            // Marks are numbered from 1: three fields give "?1,?2,?3".
            marks << QStringLiteral("?%1").arg(i + 1);
        }
        m_insert = std::make_unique<SqlStatement>(
            m_db->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))));
        m_db->begin();
        // The DELETE runs inside the open transaction, so readers keep seeing the old records
        // until commit().
        if (start == Start::Emptied)
            m_db->exec(QStringLiteral("DELETE FROM %1").arg(table));
        // Called after the DELETE, so it sees the table as the new records will find it.
        m_deferredIndexes.begin(*m_db, table);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the statement, the connection and
        // the lock are released here; the statement goes before the connection it was prepared on.
        m_insert.reset();
        m_db.reset();
        TableLocks::release(m_path, TableLocks::Mode::Exclusive);
        throw;
    }
}

TableAppender::~TableAppender()
{
    // A prepared statement must be finalized before its SQLite connection closes.
    m_insert.reset();
    // An open transaction here means commit() never ran, so nothing written is kept.
    if (m_db && m_db->inTransaction())
        m_db->rollback();
    m_db.reset();
    if (m_locked)
        TableLocks::release(m_path, TableLocks::Mode::Exclusive);
}

int TableAppender::fieldIndex(const QString& name) const
{
    // A linear search; the first field whose name matches without regard to case wins.
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw EngineError(QStringLiteral("Tabuľka %1 nemá pole %2.").arg(m_name, name));
}

void TableAppender::requireField(int field) const
{
    if (field < 0 || field >= m_defs.size())
        throw EngineError(QStringLiteral("Tabuľka %1 nemá pole číslo %2.").arg(m_name).arg(field + 1));
}

void TableAppender::reject(int field, const QVariant& value) const
{
    // The data set's check words the message (table, field, value and why).
    FieldValues::check(m_defs[field], value, m_name);
    // Reached only when the check accepts the value; this keeps reject from returning, as its
    // declaration promises.
    throw EngineError(QStringLiteral("Tabuľka %1, pole %2: nesprávna hodnota.").arg(m_name, m_defs[field].name));
}

void TableAppender::setInteger(int field, qint64 value)
{
    requireField(field);
    const FieldType type = m_defs[field].type;
    if (type == FieldType::Integer || type == FieldType::Short) {
        // A short takes -32768..32767 and an integer the qint32 range: 40000 is rejected for a
        // short and bound for an integer.
        const qint64 lo = type == FieldType::Short ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = type == FieldType::Short ? 32767 : std::numeric_limits<qint32>::max();
        if (value < lo || value > hi)
            reject(field, QVariant(value));
        sqlite3_bind_int64(m_insert->handle(), field + 1, value);
    } else if (type == FieldType::Float || type == FieldType::Money) {
        // Routed through setNumber so that money gets its rounding.
        setNumber(field, double(value));
    } else {
        setValue(field, QVariant(value));
    }
}

void TableAppender::setNumber(int field, double value)
{
    requireField(field);
    switch (m_defs[field].type) {
    case FieldType::Float:
        // NaN and infinities are refused before binding.
        if (!std::isfinite(value))
            reject(field, QVariant(value));
        sqlite3_bind_double(m_insert->handle(), field + 1, value);
        break;
    case FieldType::Money:
        if (!std::isfinite(value))
            reject(field, QVariant(value));
        // The round trip through Money rounds the value before it is stored.
        sqlite3_bind_double(m_insert->handle(), field + 1, Money::fromDouble(value).toDouble());
        break;
    default:
        setValue(field, QVariant(value));
    }
}

void TableAppender::setDate(int field, const QDate& value)
{
    requireField(field);
    if (m_defs[field].type != FieldType::Date) {
        setValue(field, QVariant(value));
        return;
    }
    if (!value.isValid())
        reject(field, QVariant(value));
    // Dates are stored as ISO text; SQLITE_TRANSIENT makes SQLite copy the bytes, because text
    // dies when this method returns.
    const QByteArray text = FieldValues::isoDate(value).toLatin1();
    sqlite3_bind_text(m_insert->handle(), field + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void TableAppender::setText(int field, const QString& value)
{
    requireField(field);
    const FieldDef& def = m_defs[field];
    if (def.type != FieldType::Text && def.type != FieldType::Memo) {
        setValue(field, QVariant(value));
        return;
    }
    // Empty text is stored as an empty field (NULL), not as an empty string.
    if (value.isEmpty()) {
        setNull(field);
        return;
    }
    // Counted in UTF-16 units: with size 10, a 15-character value binds its first 10. A memo, or a
    // text of size 0, is bound whole.
    const qsizetype size =
        def.type == FieldType::Text && def.size > 0 ? std::min<qsizetype>(value.size(), def.size) : value.size();
    sqlite3_bind_text16(m_insert->handle(), field + 1, value.utf16(), int(size * 2), SQLITE_TRANSIENT);
}

void TableAppender::setNull(int field)
{
    requireField(field);
    sqlite3_bind_null(m_insert->handle(), field + 1);
}

void TableAppender::setValue(int field, const QVariant& value)
{
    requireField(field);
    m_insert->bind(field + 1, FieldValues::toStorage(m_defs[field], value, m_name));
}

void TableAppender::post()
{
    // Once committed, the transaction is closed and no further record may be added.
    if (m_committed)
        throw EngineError(QStringLiteral("Zápis do tabuľky %1 je už ukončený.").arg(m_name));
    try {
        m_insert->exec();
    } catch (const EngineError& e) {
        // Reset and cleared on failure too, so the next record starts empty.
        m_insert->reset();
        m_insert->clearBindings();
        // SQLite's unique-constraint message becomes a duplicate-key error naming the table.
        if (e.message().contains(QLatin1String("UNIQUE constraint failed")))
            throw EngineError(
                QStringLiteral("Porušenie kľúča v tabuľke %1: záznam s týmto kľúčom už existuje.").arg(m_name));
        throw;
    }
    m_insert->reset();
    m_insert->clearBindings();
    // Counts only records that were executed without error.
    ++m_written;
}

void TableAppender::cancel()
{
    // Nothing is executed, so the record is simply dropped.
    m_insert->clearBindings();
}

int TableAppender::commit()
{
    // A second commit() changes nothing and returns the same count.
    if (m_committed)
        return m_written;
    // Built before the commit, so the indexes join the same transaction.
    const bool filled = m_deferredIndexes.build(*m_db);
    m_db->commit();
    m_committed = true;
    // Fresh statistics let SQLite choose the selective index for the queries that follow.
    if (filled)
        m_db->tryExec(QStringLiteral("PRAGMA analysis_limit=1000; ANALYZE"));
    return m_written;
}
