/*
 * Works on whole table files, picking the format by extension through formatOf. A ".db" file is
 * opened as SQLite, and innerTableName finds the one table inside. A ".dbf" file is handed to
 * DbfFile, and ".sql" files are refused wherever requireSqlite is called. Names are matched
 * without regard to case against the directory listing. Changing operations hold an exclusive
 * TableLocks::Hold while they work. Indexes are SQLite indexes: the primary one is unique and
 * named "primar", and a secondary one is named like its single field.
 */
#include "TableFile.h"

#include "EngineError.h"
#include "FieldValues.h"
#include "SqliteDb.h"
#include "TableLocks.h"
#include "dbase/DbfFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString tableNameFromPath(const QString& path)
{
    // The name up to the last dot: "Pohyby.db" gives "Pohyby" and "a.b.db" gives "a.b".
    return QFileInfo(path).completeBaseName();
}

QString matchInDirectory(const QString& directory, const QString& fileName)
{
    // The exact spelling is tried first; only when it is missing is the directory listed.
    const QDir dir(directory);
    if (QFileInfo::exists(dir.filePath(fileName)))
        return dir.filePath(fileName);
    // Only files (hidden ones included) are listed, so a directory of the same name never matches;
    // the first case-insensitive match wins, and the result is empty when nothing matches.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString indexSql(const QString& table, const IndexDef& index)
{
    QStringList cols;
    for (const QString& f : index.fields)
        cols << SqliteDb::quoteName(f);
    // For example {"primar", [DRUH, KOD], unique} gives CREATE UNIQUE INDEX primar ON table
    // (DRUH,KOD), with each name passed through quoteName.
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), SqliteDb::quoteName(index.name),
             SqliteDb::quoteName(table), cols.join(QLatin1Char(',')));
}

void requireSqlite(const QString& path, const char* what)
{
    // Only stored queries are refused; dBASE files pass, so callers still branch on Format::Dbase.
    if (TableFile::formatOf(path) == TableFile::Format::StoredQuery)
        throw EngineError(QStringLiteral("%1 nie je tabuľka (%2)").arg(path, QLatin1String(what)));
}

} // namespace

QString TableFile::resolve(const QString& directory, const QString& name)
{
    QString n = name.trimmed();
    // Backslashes become slashes, so names written with Windows separators are split into
    // directory and file too.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString dir = directory;
    // A name with a separator brings its own directory, and the directory argument is then not
    // used at all.
    if (n.contains(QLatin1Char('/'))) {
        const QFileInfo info(n);
        dir = info.path();
        n = info.fileName();
    }
    if (n.contains(QLatin1Char('.'))) {
        const QString found = matchInDirectory(dir, n);
        return found.isEmpty() ? QDir(dir).filePath(n) : found;
    }
    // resolve("/data", "Pohyby") tries Pohyby.db, then Pohyby.dbf, and returns "/data/Pohyby.db"
    // when neither exists.
    for (const char* ext : {".db", ".dbf"}) {
        const QString found = matchInDirectory(dir, n + QLatin1String(ext));
        if (!found.isEmpty())
            return found;
    }
    return QDir(dir).filePath(n + QStringLiteral(".db"));
}

bool TableFile::exists(const QString& path)
{
    return QFileInfo(path).isFile();
}

void TableFile::requireExists(const QString& path)
{
    if (!exists(path))
        throw EngineError(QStringLiteral("Tabuľka %1 neexistuje.").arg(QDir::toNativeSeparators(path)));
}

TableFile::Format TableFile::formatOf(const QString& path)
{
    // Any other suffix, or none at all, counts as an SQLite file.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("dbf"))
        return Format::Dbase;
    if (suffix == QLatin1String("sql"))
        return Format::StoredQuery;
    return Format::Sqlite;
}

QString TableFile::innerTableName(SqliteDb& db, const QString& path)
{
    // The first user table by rowid; SQLite's own "sqlite_" tables are skipped.
    const QVariant name =
        db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                 "ORDER BY rowid LIMIT 1"));
    if (!name.isValid())
        throw EngineError(QStringLiteral("Súbor %1 neobsahuje tabuľku.").arg(QDir::toNativeSeparators(path)));
    return name.toString();
}

void TableFile::create(const QString& path, const TableDef& def)
{
    requireSqlite(path, "create");
    const TableLocks::Hold hold(path, TableLocks::Mode::Exclusive);
    if (formatOf(path) == Format::Dbase) {
        DbfFile::create(path, def.fields);
        return;
    }
    // Built beside the target and renamed over it, so that a failure leaves the old file whole.
    const QString temp = path + QStringLiteral(".new");
    // Drops a leftover ".new" file from an earlier attempt, so the database is built from nothing.
    QFile::remove(temp);
    try {
        SqliteDb db(temp);
        // Without a name in the definition, the table is named after the file's base name.
        const QString table = def.name.isEmpty() ? tableNameFromPath(path) : def.name;
        QStringList cols;
        for (const FieldDef& f : def.fields)
            cols << SqliteDb::quoteName(f.name) + QLatin1Char(' ') + FieldValues::declaredType(f);
        // In DELETE mode the rollback journal is removed at each commit, so only the one database
        // file is renamed into place.
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        SqlTransaction tx(db);
        db.exec(
            QStringLiteral("CREATE TABLE %1 (%2)").arg(SqliteDb::quoteName(table), cols.join(QStringLiteral(", "))));
        if (!def.primaryKey.isEmpty())
            db.exec(indexSql(table, {QStringLiteral("primar"), def.primaryKey, true}));
        for (const QString& field : def.secondaryIndexes)
            db.exec(indexSql(table, {field, {field}, false}));
        tx.commit();
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the old one is removed first.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw EngineError(QStringLiteral("Tabuľku %1 nemožno vytvoriť.").arg(QDir::toNativeSeparators(path)));
    }
}

FieldDefs TableFile::fieldDefs(SqliteDb& db, const QString& table)
{
    FieldDefs fields;
    SqlStatement info = db.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(SqliteDb::quoteName(table)));
    while (info.step())
        fields << FieldValues::fromDeclaredType(info.text(1), info.text(2));
    return fields;
}

TableDef TableFile::readDef(const QString& path)
{
    requireExists(path);
    requireSqlite(path, "read");
    TableDef def;
    // For a dBASE file this name stays; a ".db" file replaces it with its inner table's name.
    def.name = tableNameFromPath(path);
    if (formatOf(path) == Format::Dbase) {
        DbfFile dbf(path, DbfFile::Mode::ReadOnly);
        def.fields = dbf.fieldDefs();
        return def;
    }
    SqliteDb db(path, true);
    def.name = innerTableName(db, path);
    def.fields = fieldDefs(db, def.name);
    const QList<IndexDef> list = indexes(path);
    for (const IndexDef& index : list) {
        if (index.isPrimary())
            def.primaryKey = index.fields;
        else if (index.fields.size() == 1)
            def.secondaryIndexes << index.fields.first();
    }
    return def;
}

QList<IndexDef> TableFile::indexes(const QString& path)
{
    requireExists(path);
    QList<IndexDef> list;
    // dBASE files and stored queries report no indexes.
    if (formatOf(path) != Format::Sqlite)
        return list;
    SqliteDb db(path, true);
    const QString table = innerTableName(db, path);
    SqlStatement st = db.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(SqliteDb::quoteName(table)));
    while (st.step()) {
        IndexDef index;
        index.name = st.text(1);
        index.unique = st.int64(2) != 0;
        // Indexes SQLite makes for itself ("sqlite_autoindex...") are not part of the table's
        // definition.
        if (index.name.startsWith(QLatin1String("sqlite_")))
            continue;
        SqlStatement cols = db.prepare(QStringLiteral("PRAGMA index_info(%1)").arg(SqliteDb::quoteName(index.name)));
        while (cols.step())
            index.fields << cols.text(2);
        // Prepending makes the list come out in reverse of the order index_list reports.
        list.prepend(index);
    }
    return list;
}

void TableFile::createIndex(const QString& path, const IndexDef& index)
{
    requireExists(path);
    if (formatOf(path) != Format::Sqlite)
        return; // dBASE tables get their indexes in memory when opened
    const TableLocks::Hold hold(path, TableLocks::Mode::Exclusive);
    SqliteDb db(path);
    const QString table = innerTableName(db, path);
    // Dropping first lets an index of the same name be replaced rather than fail.
    db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(SqliteDb::quoteName(index.name)));
    try {
        db.exec(indexSql(table, index));
    } catch (const EngineError& e) {
        // A non-unique index fails only for reasons other than its data, so its error passes
        // unchanged; a unique one most likely failed on duplicate keys, which the message
        // suggests.
        if (!index.unique)
            throw;
        throw EngineError(QStringLiteral("Primárny index tabuľky %1 nemožno vytvoriť (duplicitný kľúč?): %2")
                              .arg(QDir::toNativeSeparators(path), e.message()));
    }
}

void TableFile::addPrimaryIndex(const QString& path, const QStringList& fields)
{
    createIndex(path, {QStringLiteral("primar"), fields, true});
}

void TableFile::addIndex(const QString& path, const QString& field)
{
    createIndex(path, {field, {field}, false});
}

void TableFile::deleteIndex(const QString& path, const QString& name)
{
    requireExists(path);
    if (formatOf(path) != Format::Sqlite)
        throw EngineError(QStringLiteral("Index %1 tabuľky %2 neexistuje.").arg(name, QDir::toNativeSeparators(path)));
    const TableLocks::Hold hold(path, TableLocks::Mode::Exclusive);
    SqliteDb db(path);
    const QVariant found = [&] {
        SqlStatement st =
            db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND lower(name)=lower(?1)"));
        st.bind(1, name);
        return st.step() ? st.value(0) : QVariant();
    }();
    if (!found.isValid())
        throw EngineError(QStringLiteral("Index %1 tabuľky %2 neexistuje.").arg(name, QDir::toNativeSeparators(path)));
    // Dropped under the spelling stored in the file, not the one given.
    db.exec(QStringLiteral("DROP INDEX %1").arg(SqliteDb::quoteName(found.toString())));
}

void TableFile::dropAllIndexes(const QString& path)
{
    // The list is read once; each deleteIndex then opens its own connection and lock. A dBASE file
    // has no listed indexes, so nothing happens for it.
    for (const IndexDef& index : indexes(path))
        deleteIndex(path, index.name);
}

void TableFile::emptyTable(const QString& path)
{
    requireExists(path);
    requireSqlite(path, "empty");
    const TableLocks::Hold hold(path, TableLocks::Mode::Exclusive);
    if (formatOf(path) == Format::Dbase) {
        DbfFile dbf(path, DbfFile::Mode::ReadWrite);
        // dBASE records are removed by DbfFile's zap.
        dbf.zap();
        return;
    }
    SqliteDb db(path);
    db.exec(QStringLiteral("DELETE FROM %1").arg(SqliteDb::quoteName(innerTableName(db, path))));
}

void TableFile::deleteTable(const QString& path)
{
    requireExists(path);
    const TableLocks::Hold hold(path, TableLocks::Mode::Exclusive);
    // The table file goes first; if it cannot be removed, the companions are left alone.
    if (!QFile::remove(path))
        throw EngineError(QStringLiteral("Tabuľku %1 nemožno zmazať.").arg(QDir::toNativeSeparators(path)));
    if (formatOf(path) == Format::Dbase) {
        const QFileInfo info(path);
        const QString base = info.completeBaseName();
        for (const char* ext : {".dbt", ".fpt", ".mdx", ".cdx"}) {
            // Companion files of the same base name are matched without regard to case, and a
            // failure to remove one is not reported.
            const QString companion = matchInDirectory(info.path(), base + QLatin1String(ext));
            if (!companion.isEmpty())
                QFile::remove(companion);
        }
    }
}
