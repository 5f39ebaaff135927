#pragma once

#include "TableDef.h"

class SqliteDb;

// Operations on table files as a whole. The extension of a file selects its format: ".db" is an
// SQLite database holding one table and its indexes, ".dbf" a dBASE file, ".sql" a stored query.
class TableFile
{
public:
    enum class Format { Sqlite, Dbase, StoredQuery };

    // Finds a table file in a directory without regard to the case of its name. A name without
    // extension tries ".db" before ".dbf". A name holding a path separator is taken as a full
    // path (its last part still matched without regard to case). When nothing matches, returns
    // the path under the given spelling (".db" added when the name has no extension).
    static QString resolve(const QString& directory, const QString& name);
    static bool exists(const QString& path);
    static Format formatOf(const QString& path);

    // Creates (or replaces) an empty table file with the given structure and indexes.
    static void create(const QString& path, const TableDef& def);
    // The structure of an existing table file, indexes included. Raises EngineError when the
    // file is missing or damaged.
    static TableDef readDef(const QString& path);

    static QList<IndexDef> indexes(const QString& path);
    // The primary index "primar" on a field list (unique).
    static void addPrimaryIndex(const QString& path, const QStringList& fields);
    // A secondary index named like its field.
    static void addIndex(const QString& path, const QString& field);
    // Creates (or replaces) an index of a .db table that nobody holds open.
    static void createIndex(const QString& path, const IndexDef& index);
    // Deletes an index by name; raises EngineError when there is none.
    static void deleteIndex(const QString& path, const QString& name);
    // Drops every index of a table (the table stays readable).
    static void dropAllIndexes(const QString& path);

    // Removes every record; the structure and indexes stay.
    static void emptyTable(const QString& path);
    // Deletes the table file (and a dBASE file's memo and index files).
    static void deleteTable(const QString& path);

    // For .db files: the name of the one table inside.
    static QString innerTableName(SqliteDb& db, const QString& path);
    // For .db files: the fields of a table of an open connection, in their order.
    static FieldDefs fieldDefs(SqliteDb& db, const QString& table);

    // Fails with a clear message when the file does not exist.
    static void requireExists(const QString& path);
};
