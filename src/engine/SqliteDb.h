#pragma once

#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

class SqliteDb;

// One prepared SQLite statement. Values are bound and read as QVariant (see FieldDef.h).
class SqlStatement
{
public:
    SqlStatement() = default;
    SqlStatement(SqliteDb* db, const QString& sql);
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&& other) noexcept;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    // Binds by 1-based position or by name (":NAME"); unknown names are ignored.
    void bind(int position, const QVariant& value);
    void bind(const QString& name, const QVariant& value);
    int parameterCount() const;
    QString parameterName(int position) const;

    // Steps once; true while a row is available. Errors raise EngineError.
    bool step();
    // Runs to completion (for statements without rows).
    void exec();
    // Makes the statement ready to run again; the bound values stay.
    void reset();
    void clearBindings();

    int columnCount() const;
    QString columnName(int column) const;
    QString declaredType(int column) const;
    QVariant value(int column) const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;

    sqlite3_stmt* handle() const { return m_stmt; }

private:
    SqliteDb* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

// An SQLite connection with the engine's functions installed: a Unicode-aware UPPER and LOWER
// and the collation "SK" (Slovak order). Errors raise EngineError with SQLite's message.
class SqliteDb
{
public:
    // Opens a database file (created when missing unless readOnly) or ":memory:".
    explicit SqliteDb(const QString& path, bool readOnly = false);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    void exec(const QString& sql);
    // Runs statements whose failure only costs speed (settings); false when SQLite refused them.
    bool tryExec(const QString& sql);
    // The settings every connection starts with (page cache and temporary store).
    static QString defaultSettings();
    // Settings for sorting many rows (a new index, a large grouping or ordering): SQLite sorts
    // in runs as large as the main page cache; one huge run held in memory is sorted through
    // cache misses, while small runs merged from temporary files are several times faster.
    static QString sortingSettings();
    // Settings for reading large tables: databases attached from then on are read through memory
    // mapping (up to 1 GB of each file) instead of being copied page by page into the cache.
    // SQLite keeps the mapping consistent with its own locks; a read error of the disk then
    // stops the program instead of failing the statement.
    static QString mappedReadSettings();
    SqlStatement prepare(const QString& sql) { return SqlStatement(this, sql); }
    // The first column of the first row, or a null value.
    QVariant scalar(const QString& sql);

    void attach(const QString& path, const QString& schema);
    void detach(const QString& schema);

    // Explicit transactions; nested begin() calls are counted.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }

    qint64 lastInsertRowId() const;
    int changes() const;
    QString errorMessage() const;

    // Raises EngineError for an SQLite result code that is not OK.
    void check(int rc, const QString& context) const;

    // Installs the engine's functions and collation on a raw connection.
    static void installFunctions(sqlite3* db);

    // Quotes an SQL name: "name" with inner double quotes doubled.
    static QString quoteName(const QString& name);
    // Quotes a text literal: 'text' with inner apostrophes doubled.
    static QString quoteText(const QString& text);

private:
    QString m_path;
    sqlite3* m_db = nullptr;
    int m_transactionDepth = 0;
};

// Begins a transaction and rolls it back unless commit() was called.
class SqlTransaction
{
public:
    explicit SqlTransaction(SqliteDb& db) : m_db(db) { m_db.begin(); }
    ~SqlTransaction();
    void commit();

private:
    SqliteDb& m_db;
    bool m_done = false;
};
