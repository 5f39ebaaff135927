/*
 * Runs warehouse-dialect statements on a scratch SQLite database into which the named dBASE tables
 * are copied. translate and prepare first connect, then load each table the statement names.
 * loadTable rebuilds a table's SQLite copy in one transaction and records its file time, size and
 * column types in m_tables. columnType answers the dialect's type questions from those records.
 * m_db and m_tables go together: disconnect and a changed path drop both.
 */
#include "WarehouseConnection.h"

#include "engine/EngineError.h"
#include "engine/FieldValues.h"
#include "engine/TableFile.h"
#include "engine/dbase/DbfFile.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// "+" whose operand types were not known when the statement was translated: text joins,
// numbers add; an empty operand makes the result empty.
void plusFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    // The operands' SQLite storage classes choose the branch. Null wins first. Then any text
    // operand joins both as text, so 'AB' and 5 give 'AB5'. Two integers add exactly, and any
    // other mix adds as doubles, so 2 and 0.5 give 2.5.
    const int a = sqlite3_value_type(argv[0]);
    const int b = sqlite3_value_type(argv[1]);
    if (a == SQLITE_NULL || b == SQLITE_NULL) {
        sqlite3_result_null(context);
    } else if (a == SQLITE_TEXT || b == SQLITE_TEXT) {
        std::string joined(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                           size_t(sqlite3_value_bytes(argv[0])));
        joined.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), size_t(sqlite3_value_bytes(argv[1])));
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since joined is freed when the function
        // returns.
        sqlite3_result_text(context, joined.data(), int(joined.size()), SQLITE_TRANSIENT);
    } else if (a == SQLITE_INTEGER && b == SQLITE_INTEGER) {
        sqlite3_result_int64(context, sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
    } else {
        sqlite3_result_double(context, sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
    }
}

// Memos, dates and date-times count as text for the dialect; every other field type counts as a
// number.
WarehouseDialect::ValueType valueTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
        return WarehouseDialect::ValueType::Text;
    default:
        return WarehouseDialect::ValueType::Number;
    }
}

} // namespace

WarehouseConnection::WarehouseConnection(const QString& directory) : m_path(directory) {}

WarehouseConnection::~WarehouseConnection() = default;

void WarehouseConnection::setPath(const QString& directory)
{
    // The same path keeps the database and its loaded tables. A new path drops them, since they
    // came from the old directory.
    if (directory == m_path)
        return;
    disconnect();
    m_path = directory;
}

void WarehouseConnection::connect()
{
    if (m_db)
        return;
    if (m_path.isEmpty() || !QFileInfo(m_path).isDir())
        throw EngineError(QStringLiteral("Adresár %1 neexistuje.").arg(QDir::toNativeSeparators(m_path)));
    // A private scratch database in a temporary file rather than in memory: the warehouse's
    // movement tables of a whole year would take gigabytes. Only the page cache is held; what
    // SQLite sorts or materialises for a statement goes to temporary files as well. Nothing in it
    // outlives the connection, so it needs no journal.
    auto db = std::make_unique<SqliteDb>(QString());
    db->tryExec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA temp_store=FILE"));
    sqlite3_create_function(db->handle(), "vaxol_plus", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, plusFunction,
                            nullptr, nullptr);
    m_db = std::move(db);
    // The load count starts again with each new database.
    m_loadCount = 0;
}

void WarehouseConnection::disconnect()
{
    // The table records are cleared with the database, so that a later load into a new database
    // does not skip a table as already loaded.
    m_tables.clear();
    m_db.reset();
}

SqliteDb& WarehouseConnection::database()
{
    connect();
    return *m_db;
}

void WarehouseConnection::loadTable(const QString& name)
{
    connect();
    // ' items ' becomes 'items.dbf'; 'ITEMS.DBF' stays as it is.
    QString fileName = name.trimmed();
    if (!fileName.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".dbf");
    const QString path = TableFile::resolve(m_path, fileName);
    TableFile::requireExists(path);
    const QFileInfo info(path);
    // The key is the lower-cased base name, so 'Items.DBF' and 'items' share one SQLite table and
    // one record.
    const QString key = QFileInfo(fileName).completeBaseName().toLower();
    auto it = m_tables.constFind(key);
    if (it != m_tables.constEnd() && it->modified == info.lastModified() && it->size == info.size())
        return;

    DbfFile dbf(path, DbfFile::Mode::ReadOnly);
    const FieldDefs fields = dbf.fieldDefs();
    Loaded loaded{info.lastModified(), info.size(), {}};
    QStringList columns, marks;
    QList<bool> isText;
    for (int i = 0; i < fields.size(); ++i) {
        columns << SqliteDb::quoteName(fields[i].name) + QLatin1Char(' ') + FieldValues::declaredType(fields[i]);
        marks << QStringLiteral("?");
        // Only text and memo fields bind as UTF-8 text here; date fields go through insert.bind,
        // although valueTypeOf reports them to the dialect as text.
        isText << (fields[i].type == FieldType::Text || fields[i].type == FieldType::Memo);
        loaded.columns.insert(fields[i].name.toUpper(), valueTypeOf(fields[i].type));
    }
    const QString table = SqliteDb::quoteName(key);
    // The drop, the create and every insert commit together. If a row fails, the error is raised
    // before the commit and before m_tables records the table, so the next call loads it again.
    SqlTransaction tx(*m_db);
    m_db->exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    m_db->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
    SqlStatement insert =
        m_db->prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QLatin1Char(','))));
    sqlite3_stmt* st = insert.handle();
    dbf.scan([&](qint64, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            if (isText[i]) {
                const QByteArray utf8 = v.isNull() ? QByteArray("") : v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            } else {
                insert.bind(i + 1, v);
            }
        }
        // Anything other than SQLITE_DONE goes to check with the file path; reset then readies the
        // statement for the next row's bindings.
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE)
            m_db->check(rc, QDir::toNativeSeparators(path));
        sqlite3_reset(st);
    });
    tx.commit();
    m_tables.insert(key, loaded);
    // This counts only loads that read the file, not the ones skipped above.
    ++m_loadCount;
}

WarehouseDialect::ValueType WarehouseConnection::columnType(const QStringList& tables, const QString& qualifier,
                                                            const QString& column) const
{
    // A qualifier that names a loaded table answers from that table alone, giving Unknown when the
    // table lacks the column.
    const QString upper = column.toUpper();
    const auto own = m_tables.constFind(qualifier.toLower());
    if (!qualifier.isEmpty() && own != m_tables.constEnd())
        return own->columns.value(upper, WarehouseDialect::ValueType::Unknown);
    // An alias or no qualifier: the type the statement's tables agree on.
    WarehouseDialect::ValueType found = WarehouseDialect::ValueType::Unknown;
    // For example, if tables a and b both hold NAME as text, the result is text. If a holds it as
    // a number and b as text, it is Unknown. Tables without the column are skipped, so when no
    // table has it the result is also Unknown.
    for (const QString& t : tables) {
        const auto it = m_tables.constFind(t.toLower());
        if (it == m_tables.constEnd() || !it->columns.contains(upper))
            continue;
        const WarehouseDialect::ValueType type = it->columns.value(upper);
        if (found != WarehouseDialect::ValueType::Unknown && found != type)
            return WarehouseDialect::ValueType::Unknown;
        found = type;
    }
    return found;
}

SqlStatement WarehouseConnection::prepare(const QString& statement)
{
    const QString sql = translate(statement);
    // m_db is set here because translate connects first.
    return m_db->prepare(sql);
}

QString WarehouseConnection::translate(const QString& statement)
{
    connect();
    QStringList tables;
    // Every named table is loaded before translating, so columnType can find its column types; the
    // lambda lower-cases these base names when it looks them up.
    for (const QString& name : WarehouseDialect::tableNames(statement)) {
        loadTable(name);
        tables << QFileInfo(name).completeBaseName();
    }
    // The lambda holds tables by reference, so the dialect is used only within this call.
    const WarehouseDialect dialect(
        [&](const QString& qualifier, const QString& column) { return columnType(tables, qualifier, column); });
    return dialect.translate(statement);
}
