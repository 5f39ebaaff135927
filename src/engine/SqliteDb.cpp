/*
 * Wraps a SQLite connection (SqliteDb) and its prepared statements (SqlStatement). Every failure
 * becomes an EngineError with SQLite's message, plus the system's reason and the file for file
 * errors. Opening a connection registers Unicode-aware upper() and lower() and the "SK" collation,
 * which sorts by SlovakCollation. A SqlStatement is prepared on a connection, bound, then stepped
 * row by row or run with exec(). It keeps a raw pointer to its SqliteDb, which must outlive it.
 * Transactions nest by a depth counter, and SqlTransaction rolls back on scope exit unless
 * commit() was called.
 */
#include "SqliteDb.h"

#include "EngineError.h"
#include "FieldValues.h"
#include "SlovakCollation.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <cerrno>
#include <sqlite3.h>

namespace {

// Serves both upper() and lower(): non-null user data selects upper case. NULL stays NULL, and
// numbers or blobs come back unchanged. Pure ASCII text is mapped byte by byte; anything else goes
// through QString, so "čaj" becomes "ČAJ".
void upperFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    const bool upper = sqlite3_user_data(ctx) != nullptr;
    bool ascii = true;
    for (int i = 0; i < bytes; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        QByteArray out(text, bytes);
        for (char& c : out)
            c = upper ? (c >= 'a' && c <= 'z' ? char(c - 32) : c) : (c >= 'A' && c <= 'Z' ? char(c + 32) : c);
        // SQLITE_TRANSIENT makes SQLite copy the result, since out is freed on return.
        sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
        return;
    }
    const QString s = QString::fromUtf8(text, bytes);
    const QByteArray out = (upper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Adapts SQLite's collation callback, which receives UTF-8 bytes with their lengths and no
// terminator.
int slovakCompare(void*, int lenA, const void* a, int lenB, const void* b)
{
    return SlovakCollation::compareUtf8(static_cast<const char*>(a), lenA, static_cast<const char*>(b), lenB);
}

} // namespace

// ---------------------------------------------------------------------------------------------

SqlStatement::SqlStatement(SqliteDb* db, const QString& sql) : m_db(db), m_sql(sql)
{
    // Prepares the whole text as one statement. On failure the connection's message is read before
    // finalizing, and the statement text is added to the error.
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db->handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db->errorMessage();
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw EngineError(QStringLiteral("Chyba v príkaze SQL: %1\n%2").arg(message, sql.trimmed()));
    }
}

SqlStatement::~SqlStatement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// A move takes over the handle and nulls it in the source, so only one object finalizes it.
SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_sql(std::move(other.m_sql))
{
    other.m_stmt = nullptr;
}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept
{
    if (this != &other) {
        // Finalizes the handle this object held before taking the other's.
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_sql = std::move(other.m_sql);
        other.m_stmt = nullptr;
    }
    return *this;
}

void SqlStatement::bind(int position, const QVariant& value)
{
    int rc = SQLITE_OK;
    // The common types are read straight from the variant: binding is on the path of every row
    // a long operation writes.
    switch (value.typeId()) {
    // An invalid or null-pointer variant binds NULL.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_stmt, position);
        break;
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(m_stmt, position, *static_cast<const qlonglong*>(value.constData()));
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(m_stmt, position, *static_cast<const double*>(value.constData()));
        break;
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        // Binds the UTF-16 code units directly; the length is given in bytes, two per unit.
        rc = sqlite3_bind_text16(m_stmt, position, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
        break;
    case QMetaType::Float:
        rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
        break;
    case QMetaType::QDate: {
        // Dates are stored as text, in the form FieldValues::isoDate gives.
        const QByteArray t = FieldValues::isoDate(value.toDate()).toLatin1();
        rc = sqlite3_bind_text(m_stmt, position, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        // Date-times are stored as "yyyy-MM-dd HH:mm:ss" text, without milliseconds or time zone.
        const QByteArray t = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        rc = sqlite3_bind_text(m_stmt, position, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        rc = sqlite3_bind_blob(m_stmt, position, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        // Other types bind NULL when null, otherwise their toString() text.
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, position);
        } else {
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, position, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        break;
    }
    // Any bind failure, such as a position out of range, raises EngineError with the statement
    // text.
    m_db->check(rc, m_sql);
}

void SqlStatement::bind(const QString& name, const QVariant& value)
{
    const QByteArray n = name.toUtf8();
    // SQLite looks the name up with its prefix, as in ":NAME". A result of 0 means the statement
    // has no such parameter, and the value is skipped without error.
    const int position = sqlite3_bind_parameter_index(m_stmt, n.constData());
    if (position > 0)
        bind(position, value);
}

int SqlStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

QString SqlStatement::parameterName(int position) const
{
    return QString::fromUtf8(sqlite3_bind_parameter_name(m_stmt, position));
}

bool SqlStatement::step()
{
    // Returns true while a row is ready and false when the statement is done. Any other code
    // resets the statement and throws. SQLITE_BUSY and SQLITE_LOCKED get the lock message;
    // SQLITE_BUSY arrives only after the connection's busy timeout has run out.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = m_db->errorMessage();
    sqlite3_reset(m_stmt);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw EngineError(QStringLiteral("Tabuľka je zamknutá iným programom: %1").arg(message));
    throw EngineError(QStringLiteral("Chyba pri vykonaní príkazu SQL: %1\n%2").arg(message, m_sql.trimmed()));
}

void SqlStatement::exec()
{
    // Steps until done and discards any rows; a failing step throws out of the loop.
    while (step()) {
    }
}

void SqlStatement::reset()
{
    sqlite3_reset(m_stmt);
}

void SqlStatement::clearBindings()
{
    sqlite3_clear_bindings(m_stmt);
}

int SqlStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqlStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString SqlStatement::declaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

QVariant SqlStatement::value(int column) const
{
    // The value's type follows what SQLite stored in this row, not the declared column type. An
    // integer gives qlonglong, a real gives double, text gives QString, a blob gives QByteArray
    // and NULL gives an invalid QVariant.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

bool SqlStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqlStatement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqlStatement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString SqlStatement::text(int column) const
{
    // The text pointer is fetched before the byte count, the order SQLite needs for the count to
    // match the UTF-8 text.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

// ---------------------------------------------------------------------------------------------

SqliteDb::SqliteDb(const QString& path, bool readOnly) : m_path(path)
{
    // The whole program uses SQLite from one thread: no memory statistics (they take a lock on
    // every allocation). Must run before SQLite initialises itself.
    static const bool configured = [] {
        // The function-local static runs this call exactly once, at the first connection opened.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
    const QByteArray p = path.toUtf8();
    // Read-only connections neither write nor create the file; writable ones create it when it is
    // missing. NOMUTEX drops SQLite's per-connection locking.
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int rc = sqlite3_open_v2(p.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // m_db can be null when SQLite could not even allocate the connection. Otherwise its
        // message is read before the connection is closed.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw EngineError(QStringLiteral("Tabuľku %1 nemožno otvoriť: %2").arg(path, message));
    }
    // With extended result codes off, calls return the primary codes that the checks below compare
    // against.
    sqlite3_extended_result_codes(m_db, 0);
    // Waits up to 5000 ms for another connection's lock before a call fails with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 5000);
    installFunctions(m_db);
    // Long operations write many rows in one transaction: a larger page cache keeps the indexes
    // in memory instead of spilling them to the journal.
    tryExec(defaultSettings());
}

SqliteDb::~SqliteDb()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void SqliteDb::installFunctions(sqlite3* db)
{
    // Only the address matters: it is the non-null user data that makes upperFunction upper-case,
    // while lower gets null.
    static int upperTag = 1;
    // DETERMINISTIC lets SQLite use these functions in index expressions.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "upper", 1, flags, &upperTag, upperFunction, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, upperFunction, nullptr, nullptr);
    // Statements choose this order with COLLATE SK.
    sqlite3_create_collation(db, "SK", SQLITE_UTF8, nullptr, slovakCompare);
}

void SqliteDb::exec(const QString& sql)
{
    char* error = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // sqlite3_exec runs each statement of the text in turn. Its own error text is freed unused.
    const int rc = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The connection's message: SQLite's text with the system's reason and the file.
        const QString message = errorMessage();
        sqlite3_free(error);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw EngineError(QStringLiteral("Tabuľka je zamknutá iným programom: %1").arg(message));
        throw EngineError(QStringLiteral("Chyba pri vykonaní príkazu SQL: %1\n%2").arg(message, sql.trimmed()));
    }
}

QString SqliteDb::defaultSettings()
{
    // A negative cache_size is in KiB, so 65536 KiB is 64 MiB. Temporary tables and indexes stay
    // in memory.
    return QStringLiteral("PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY");
}

QString SqliteDb::sortingSettings()
{
    // For large sorts: temporary data goes to files, and the cache shrinks to 2000 KiB.
    return QStringLiteral("PRAGMA temp_store=FILE; PRAGMA cache_size=-2000");
}

QString SqliteDb::mappedReadSettings()
{
    // Lets SQLite map up to 1 GiB (2^30 bytes) of the file for reading.
    return QStringLiteral("PRAGMA mmap_size=1073741824");
}

bool SqliteDb::tryExec(const QString& sql)
{
    // Returns false instead of throwing, and keeps no message.
    return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QVariant SqliteDb::scalar(const QString& sql)
{
    // The first column of the first row, or an invalid QVariant when the statement gives no rows.
    SqlStatement st = prepare(sql);
    return st.step() ? st.value(0) : QVariant();
}

void SqliteDb::attach(const QString& path, const QString& schema)
{
    // The path goes in as a bound value, so it needs no quoting; the schema name cannot be bound
    // and is quoted instead.
    SqlStatement st = prepare(QStringLiteral("ATTACH DATABASE ?1 AS ") + quoteName(schema));
    st.bind(1, path);
    try {
        st.exec();
    } catch (const EngineError&) {
        // Replaces the generic execution error with the open-table message for the path.
        throw EngineError(QStringLiteral("Tabuľku %1 nemožno otvoriť: %2").arg(path, errorMessage()));
    }
}

void SqliteDb::detach(const QString& schema)
{
    exec(QStringLiteral("DETACH DATABASE ") + quoteName(schema));
}

void SqliteDb::begin()
{
    // Only the outermost begin sends BEGIN IMMEDIATE, which takes the write lock at once. The
    // sequence begin, begin, commit, commit sends one BEGIN, and the second commit sends the only
    // COMMIT.
    if (m_transactionDepth++ == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteDb::commit()
{
    // A commit without an open begin does nothing.
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth == 0)
        exec(QStringLiteral("COMMIT"));
}

void SqliteDb::rollback()
{
    if (m_transactionDepth == 0)
        return;
    // A rollback ends every nesting level at once. ROLLBACK is sent only while SQLite still has a
    // transaction open, since some errors end it on their own.
    m_transactionDepth = 0;
    if (!sqlite3_get_autocommit(m_db))
        exec(QStringLiteral("ROLLBACK"));
}

qint64 SqliteDb::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteDb::changes() const
{
    return sqlite3_changes(m_db);
}

QString SqliteDb::errorMessage() const
{
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    // SQLite's text for a failure of the file system is generic ("disk I/O error", "database or
    // disk is full"): the system's own reason and the file follow it. SQLite keeps no system
    // error for a full disk: its code says it.
    const int code = sqlite3_errcode(m_db) & 0xff;
    // Masking with 0xff gives the primary code. A full disk is reported as ENOSPC.
    const int systemError = code == SQLITE_FULL ? ENOSPC : sqlite3_system_errno(m_db);
    if (systemError != 0 && (code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_CANTOPEN)) {
        message += QStringLiteral(" (%1)").arg(qt_error_string(systemError));
        // An in-memory or unnamed connection has no file to name.
        if (!m_path.isEmpty() && m_path != QLatin1String(":memory:"))
            message += QStringLiteral(", súbor %1").arg(QDir::toNativeSeparators(m_path));
    }
    return message;
}

void SqliteDb::check(int rc, const QString& context) const
{
    // SQLITE_ROW and SQLITE_DONE count as success for step-like calls.
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    throw EngineError(QStringLiteral("Chyba databázy: %1\n%2").arg(errorMessage(), context.trimmed()));
}

QString SqliteDb::quoteName(const QString& name)
{
    // Doubles each double quote and wraps the name: a"b becomes "a""b".
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString SqliteDb::quoteText(const QString& text)
{
    // Same rule for text literals: it's becomes 'it''s'.
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

SqlTransaction::~SqlTransaction()
{
    // Rolls back when commit() was not reached, also when it threw. A destructor must not throw,
    // so rollback errors are dropped.
    if (!m_done) {
        try {
            m_db.rollback();
        } catch (...) {
        }
    }
}

void SqlTransaction::commit()
{
    // m_done is set only after a successful commit, so a failing commit still rolls back in the
    // destructor.
    m_db.commit();
    m_done = true;
}
