#pragma once

#include "engine/SqliteDb.h"
#include "transfer/WarehouseDialect.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>

// The warehouse client's connection to a directory of free dBASE tables (the warehouse
// program's data, or the transfer directory).
//
// A statement in the warehouse dialect (see WarehouseDialect) runs on a private SQLite database
// in a temporary file: the tables it names are loaded from "<name>.dbf" of the directory (file names
// matched without regard to case) and kept loaded; a table is loaded again only when its
// file changed (time or size). Text fields load as text without trailing blanks, an empty
// text field as empty text (not null), so that comparisons with '' work as in dBASE; deleted
// records are left out. Disconnecting releases the loaded tables.
//
// Every failure (no such directory, a missing or damaged table, an SQL error) raises
// EngineError with the engine's message.
class WarehouseConnection
{
public:
    WarehouseConnection() = default;
    explicit WarehouseConnection(const QString& directory);
    ~WarehouseConnection();
    WarehouseConnection(const WarehouseConnection&) = delete;
    WarehouseConnection& operator=(const WarehouseConnection&) = delete;

    // The connect path; changing it disconnects.
    void setPath(const QString& directory);
    const QString& path() const { return m_path; }

    // Opens the directory; raises EngineError when it is not one.
    void connect();
    // Releases the loaded tables and closes the database.
    void disconnect();
    bool isConnected() const { return m_db != nullptr; }

    // Loads the tables the statement names, translates it and prepares it (connecting first
    // when needed).
    SqlStatement prepare(const QString& statement);
    // The same without preparing: loads the tables and returns the statement as SQLite runs it.
    QString translate(const QString& statement);

    // Loads a table of the directory by name (".dbf" added when missing); again only when its
    // file changed since the last load.
    void loadTable(const QString& name);
    // How many times tables were read from their files since the connection was made.
    int loadCount() const { return m_loadCount; }

    SqliteDb& database();

private:
    struct Loaded
    {
        QDateTime modified;
        qint64 size = 0;
        QHash<QString, WarehouseDialect::ValueType> columns; // upper-cased name -> type
    };

    WarehouseDialect::ValueType columnType(const QStringList& tables, const QString& qualifier,
                                           const QString& column) const;

    QString m_path;
    std::unique_ptr<SqliteDb> m_db;
    QHash<QString, Loaded> m_tables; // lower-cased table name -> what was loaded
    int m_loadCount = 0;
};
