/*
 * Opens a table file under a shared or exclusive lock and serves the DataSet base with its rows.
 * An SQLite table is used in place, while a dBase file is first copied record by record into an
 * in-memory SQLite table. The visible rows are an ordered list of rowids built from the filter,
 * the master link and the index order. Row values are fetched on demand through one prepared
 * single-row select, backed by a cache keyed by row position. Writes go through TableWriter and
 * then shift the rowid list and drop stale cache entries. Locate and lookup run one SQL query when
 * they can, and fall back to the row-by-row search of DataSet otherwise.
 */
#include "Table.h"

#include "EngineError.h"
#include "FieldValues.h"
#include "SqlTokenizer.h"
#include "SqliteDb.h"
#include "TableFile.h"
#include "TableLocks.h"
#include "TableWriter.h"
#include "dbase/DbfFile.h"

#include <QDir>
#include <QFileInfo>
#include <limits>
#include <utility>

namespace {
// Splits a semicolon list, trims each part and drops blank ones; " A; ;B;" gives ["A", "B"].
QStringList splitFields(const QString& list)
{
    QStringList out;
    for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}
} // namespace

Table::Table(QObject* parent) : DataSet(parent) {}

Table::Table(const QString& directory, const QString& tableName, QObject* parent)
    : DataSet(parent), m_directory(directory), m_tableName(tableName)
{
}

// Exceptions from close() are swallowed because an exception leaving a destructor would terminate
// the program.
Table::~Table()
{
    try {
        close();
    } catch (...) {
    }
}

// Allowed only while closed, because the open table keeps its lock, connection and m_path bound to
// the old file.
void Table::setDirectory(const QString& directory)
{
    if (isActive())
        throw EngineError(QStringLiteral("%1: tabuľka je otvorená.").arg(displayName()));
    m_directory = directory;
}

void Table::setTableName(const QString& name)
{
    if (isActive())
        throw EngineError(QStringLiteral("%1: tabuľka je otvorená.").arg(displayName()));
    m_tableName = name;
}

QString Table::path() const
{
    return TableFile::resolve(m_directory, m_tableName);
}

QString Table::displayName() const
{
    return m_tableName.isEmpty() ? objectName() : m_tableName;
}

// When open, refresh() re-reads the rowids in the new order and keeps the current record by its
// rowid.
void Table::setIndexFieldNames(const QString& fields)
{
    m_orderFields = splitFields(fields);
    if (isActive())
        refresh();
}

// The index is looked up by name among the file's indexes, ignoring case, and its fields become
// the order. An empty name clears the order, and an unknown name raises EngineError.
void Table::setIndexName(const QString& name)
{
    if (name.isEmpty()) {
        setIndexFieldNames({});
        return;
    }
    const QList<IndexDef> list = TableFile::indexes(path());
    for (const IndexDef& index : list) {
        if (index.name.compare(name, Qt::CaseInsensitive) == 0) {
            setIndexFieldNames(index.fields.join(QLatin1Char(';')));
            return;
        }
    }
    throw EngineError(QStringLiteral("Index %1 tabuľky %2 neexistuje.").arg(name, displayName()));
}

// m_filterSql is rebuilt from m_filter only on open or refresh, and only while filtering is on.
void Table::setFilter(const QString& expression)
{
    m_filter = expression;
    m_filterSql.clear();
    if (isActive() && m_filtered)
        refresh();
}

void Table::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    if (isActive())
        refresh();
}

// The old connections are dropped first so a former master no longer reloads this table. Both
// scrolling and data changes of the new master call masterMoved.
void Table::setMasterSource(DataSet* master, const QString& masterFields, const QString& detailFields)
{
    QObject::disconnect(m_masterScroll);
    QObject::disconnect(m_masterData);
    m_master = master;
    m_masterFields = splitFields(masterFields);
    m_detailFields = splitFields(detailFields);
    if (m_master) {
        m_masterScroll = connect(m_master, &DataSet::scrolled, this, &Table::masterMoved);
        m_masterData = connect(m_master, &DataSet::dataChanged, this, &Table::masterMoved);
    }
    if (isActive())
        refresh();
}

// While a record is being edited the reload is skipped so the pending changes are not discarded.
// Otherwise the rowids are re-read for the master's new key values and the first row is shown.
void Table::masterMoved()
{
    if (isActive() && !isEditing()) {
        loadRowIds();
        loadRow(0);
        notifyDataChanged();
    }
}

// Rebuilds the filter token by token. Whitespace and comments become one space, and literals are
// copied as they are. Listed keywords are uppercased, and other names must be fields of m_defs and
// are quoted. Only listed symbols are accepted, and parameters are rejected. For example, name
// like 'A%' and qty>5 becomes "name" LIKE 'A%' AND "qty">5.
QString Table::translateFilter(const QString& expression) const
{
    static const QStringList words{QStringLiteral("AND"), QStringLiteral("OR"),   QStringLiteral("NOT"),
                                   QStringLiteral("IS"),  QStringLiteral("NULL"), QStringLiteral("LIKE"),
                                   QStringLiteral("IN")};
    static const QStringList symbols{
        QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
        QStringLiteral(">="), QStringLiteral("("),  QStringLiteral(")"), QStringLiteral(","), QStringLiteral("+"),
        QStringLiteral("-"),  QStringLiteral("*"),  QStringLiteral("/"), QStringLiteral("!=")};
    QString sql;
    for (const SqlToken& t : SqlTokenizer::tokenize(expression)) {
        switch (t.kind) {
        case SqlToken::Whitespace:
        case SqlToken::Comment:
            sql += QLatin1Char(' ');
            break;
        case SqlToken::String:
        case SqlToken::Number:
            sql += t.text;
            break;
        case SqlToken::Identifier:
        case SqlToken::QuotedName: {
            if (t.kind == SqlToken::Identifier && words.contains(t.text.toUpper())) {
                sql += t.text.toUpper();
                break;
            }
            bool known = false;
            for (const FieldDef& f : m_defs)
                known = known || f.name.compare(t.name(), Qt::CaseInsensitive) == 0;
            if (!known)
                throw EngineError(QStringLiteral("Filter tabuľky %1: pole '%2' neexistuje (%3).")
                                      .arg(displayName(), t.name(), expression));
            sql += SqliteDb::quoteName(t.name());
            break;
        }
        case SqlToken::Symbol:
            if (!symbols.contains(t.text))
                throw EngineError(QStringLiteral("Filter tabuľky %1: nečakaný znak '%2' (%3).")
                                      .arg(displayName(), t.text, expression));
            sql += t.text;
            break;
        case SqlToken::Parameter:
            throw EngineError(
                QStringLiteral("Filter tabuľky %1: nečakané '%2' (%3).").arg(displayName(), t.text, expression));
        }
    }
    return sql;
}

// Joins the filter in parentheses with one equality per detail/master field pair, using as many
// pairs as the shorter list holds. Each master value is converted to the detail field's storage
// form. A closed master binds null, which "= ?" never matches. With filter qty>5, detail OrderId,
// master Id and Id 7, this gives ' WHERE ("qty">5) AND "OrderId" = ?' and binds [7].
QString Table::whereClause(QVariantList& binds) const
{
    QStringList parts;
    if (m_filtered && !m_filterSql.trimmed().isEmpty())
        parts << QLatin1Char('(') + m_filterSql + QLatin1Char(')');
    if (m_master) {
        for (int i = 0; i < m_detailFields.size() && i < m_masterFields.size(); ++i) {
            parts << SqliteDb::quoteName(m_detailFields[i]) + QStringLiteral(" = ?");
            QVariant v = m_master->isActive() ? m_master->value(m_masterFields[i]) : QVariant();
            const FieldDef* f = nullptr;
            for (const FieldDef& d : m_defs)
                if (d.name.compare(m_detailFields[i], Qt::CaseInsensitive) == 0)
                    f = &d;
            if (f)
                v = FieldValues::toStorage(*f, v, displayName());
            binds << v;
        }
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// Text and memo fields sort with the SK collation. rowid comes last so rows with equal keys keep a
// stable order and the clause is never empty. Order fields Name;Date give ' ORDER BY "Name"
// COLLATE SK, "Date", rowid'.
QString Table::orderClause() const
{
    QStringList terms;
    for (const QString& name : m_orderFields) {
        const FieldDef* f = nullptr;
        for (const FieldDef& d : m_defs)
            if (d.name.compare(name, Qt::CaseInsensitive) == 0)
                f = &d;
        if (!f)
            throw EngineError(QStringLiteral("Tabuľka %1 nemá pole '%2' na zoradenie.").arg(displayName(), name));
        const bool text = f->type == FieldType::Text || f->type == FieldType::Memo;
        terms << SqliteDb::quoteName(f->name) + (text ? QStringLiteral(" COLLATE SK") : QString());
    }
    terms << QStringLiteral("rowid");
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

// The cache is cleared first because its keys are row positions in the list being rebuilt.
void Table::loadRowIds()
{
    m_cache.clear();
    m_rowIds.clear();
    QVariantList binds;
    const QString where = whereClause(binds);
    // A closed master leaves this table with no rows.
    if (m_master && !m_master->isActive())
        return;
    // With a record filter every row is read and shown to it; the accepted rows stay cached.
    const bool filter = hasRecordFilter();
    // With a record filter every field is selected so acceptsRow can judge each row. Rows it
    // rejects never get a position.
    QString what = QStringLiteral("rowid");
    if (filter)
        for (const FieldDef& f : m_defs)
            what += QLatin1Char(',') + SqliteDb::quoteName(f.name);
    SqlStatement st = m_db->prepare(QStringLiteral("SELECT %1 FROM %2%3%4").arg(what, m_table, where, orderClause()));
    for (int i = 0; i < binds.size(); ++i)
        st.bind(i + 1, binds[i]);
    QVector<QVariant> values(m_defs.size());
    while (st.step()) {
        if (filter) {
            for (int i = 0; i < m_defs.size(); ++i)
                values[i] = FieldValues::fromStorage(m_defs[i].type, st.value(i + 1));
            if (!acceptsRow(values))
                continue;
            // At most 4096 accepted rows are cached, so the first screens need no second read.
            if (m_cache.size() < 4096)
                m_cache.insert(int(m_rowIds.size()), values);
        }
        m_rowIds.append(st.int64(0));
    }
}

// Copies every dBase record into the in-memory table "dbf" with rowid equal to the record number,
// so a rowid identifies its record. All inserts share one transaction, which SqlTransaction rolls
// back if the scan throws.
void Table::openDbf()
{
    m_dbf = std::make_unique<DbfFile>(m_path, m_readOnly ? DbfFile::Mode::ReadOnly : DbfFile::Mode::ReadWrite);
    m_defs = m_dbf->fieldDefs();
    m_db = std::make_unique<SqliteDb>(QStringLiteral(":memory:"));
    m_table = QStringLiteral("\"dbf\"");
    // ?1 is the rowid and field i takes ?(i+2); three fields give ?1,?2,?3,?4.
    QStringList cols, marks{QStringLiteral("?1")};
    for (int i = 0; i < m_defs.size(); ++i) {
        cols << SqliteDb::quoteName(m_defs[i].name) + QLatin1Char(' ') + FieldValues::declaredType(m_defs[i]);
        marks << QStringLiteral("?%1").arg(i + 2);
    }
    m_db->exec(QStringLiteral("CREATE TABLE \"dbf\" (%1)").arg(cols.join(QStringLiteral(", "))));
    SqlTransaction tx(*m_db);
    SqlStatement insert = m_db->prepare(QStringLiteral("INSERT INTO \"dbf\" (rowid, %1) VALUES (%2)")
                                            .arg(
                                                [&] {
                                                    QStringList names;
                                                    for (const FieldDef& f : m_defs)
                                                        names << SqliteDb::quoteName(f.name);
                                                    return names.join(QLatin1Char(','));
                                                }(),
                                                marks.join(QLatin1Char(','))));
    m_dbf->scan([&](qint64 recno, const QVariantList& values) {
        insert.bind(1, recno);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant stored = FieldValues::toStorage(m_defs[i], values[i], displayName());
            // A blank character field is empty text, as in SQL over the same file.
            insert.bind(i + 2, stored.isNull() && m_defs[i].type == FieldType::Text ? QVariant(QString{}) : stored);
        }
        insert.exec();
        // reset() keeps the bindings, but every field is bound again for the next record anyway.
        insert.reset();
    });
    tx.commit();
}

// The lock is taken before the file is opened. Any failure after that goes through doClose, which
// drops the partial state and releases the lock before rethrowing. A stored query is refused as
// not being a table.
FieldDefs Table::doOpen()
{
    m_path = path();
    TableFile::requireExists(m_path);
    if (TableFile::formatOf(m_path) == TableFile::Format::StoredQuery)
        throw EngineError(QStringLiteral("%1 nie je tabuľka.").arg(QDir::toNativeSeparators(m_path)));
    const TableLocks::Mode mode = m_exclusive ? TableLocks::Mode::Exclusive : TableLocks::Mode::Shared;
    TableLocks::acquire(m_path, mode);
    m_locked = true;
    try {
        if (TableFile::formatOf(m_path) == TableFile::Format::Dbase) {
            openDbf();
        } else {
            m_db = std::make_unique<SqliteDb>(m_path, m_readOnly);
            const QString inner = TableFile::innerTableName(*m_db, m_path);
            m_table = SqliteDb::quoteName(inner);
            m_defs = TableFile::fieldDefs(*m_db, inner);
        }
        // Translation checks names against m_defs, so it must follow loading them; an unknown
        // field in the filter makes the open fail.
        m_filterSql = (!m_filtered || m_filter.trimmed().isEmpty()) ? QString() : translateFilter(m_filter);
        QStringList cols;
        for (const FieldDef& f : m_defs)
            cols << SqliteDb::quoteName(f.name);
        // Prepared once and reused by fetchRow for every row read.
        m_selectRow = std::make_unique<SqlStatement>(m_db->prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(cols.join(QLatin1Char(',')), m_table)));
        m_writer = std::make_unique<TableWriter>(*m_db, m_table, m_defs, displayName(), m_dbf.get());
    } catch (...) {
        doClose();
        throw;
    }
    return m_defs;
}

void Table::readRows()
{
    loadRowIds();
}

// Statements and the writer are released before the connection they use. An open batch transaction
// is rolled back, so uncommitted changes are discarded. The lock is released only if it was taken,
// which lets this run on a partly opened table.
void Table::doClose()
{
    m_deferredIndexes.clear();
    m_selectRow.reset();
    m_writer.reset();
    m_cache.clear();
    m_rowIds.clear();
    if (m_db && m_db->inTransaction())
        m_db->rollback();
    m_db.reset();
    m_dbf.reset();
    if (m_locked) {
        TableLocks::release(m_path, m_exclusive ? TableLocks::Mode::Exclusive : TableLocks::Mode::Shared);
        m_locked = false;
    }
}

// A pending edit is cancelled first. The current record is remembered by rowid and found again in
// the new list, so if rowid 42 moved from row 3 to row 10, row 10 is loaded. When it is gone,
// indexOf gives -1 and row 0 is loaded.
void Table::refresh()
{
    if (!isActive()) {
        open();
        return;
    }
    if (isEditing())
        cancel();
    const qint64 current = recNo() >= 0 && recNo() < m_rowIds.size() ? m_rowIds[recNo()] : -1;
    m_filterSql = (!m_filtered || m_filter.trimmed().isEmpty()) ? QString() : translateFilter(m_filter);
    loadRowIds();
    const int row = current >= 0 ? int(m_rowIds.indexOf(current)) : 0;
    loadRow(std::max(0, row));
    notifyDataChanged();
}

// Returns false for a position outside the list or a rowid the select no longer finds. The
// statement is reset before and after each use so it holds no read open between calls. Past 4096
// entries the whole cache is cleared instead of evicting single rows.
bool Table::fetchRow(int row, QVector<QVariant>& values)
{
    if (row < 0 || row >= m_rowIds.size())
        return false;
    const auto it = m_cache.constFind(row);
    if (it != m_cache.cend()) {
        values = it.value();
        return true;
    }
    m_selectRow->reset();
    m_selectRow->bind(1, m_rowIds[row]);
    if (!m_selectRow->step())
        return false;
    values.resize(m_defs.size());
    for (int i = 0; i < m_defs.size(); ++i)
        values[i] = FieldValues::fromStorage(m_defs[i].type, m_selectRow->value(i));
    m_selectRow->reset();
    if (m_cache.size() > 4096)
        m_cache.clear();
    m_cache.insert(row, values);
    return true;
}

int Table::fetchCount()
{
    return int(m_rowIds.size());
}

QVariant Table::checkValue(int field, const QVariant& value) const
{
    return FieldValues::check(m_defs.at(field), value, m_tableName);
}

void Table::requireWritable() const
{
    if (m_readOnly)
        throw EngineError(QStringLiteral("Tabuľka %1 je otvorená len na čítanie.").arg(displayName()));
}

// The new rowid is placed at beforeRow, or appended when beforeRow is outside the list (such as
// -1), and its position is returned. The cache is cleared because later positions shift.
int Table::writeInsert(int beforeRow, const QVector<QVariant>& values)
{
    requireWritable();
    const qint64 id = m_writer->insert(values);
    m_cache.clear();
    if (beforeRow >= 0 && beforeRow < m_rowIds.size()) {
        m_rowIds.insert(beforeRow, id);
        return beforeRow;
    }
    m_rowIds.append(id);
    return int(m_rowIds.size()) - 1;
}

// Positions stay the same, so only this row's cache entry is stale.
void Table::writeUpdate(int row, const QVector<QVariant>& values, const QList<int>& changed)
{
    requireWritable();
    m_writer->update(m_rowIds[row], values, changed);
    m_cache.remove(row);
}

// Later rows move up one position, so the whole cache is cleared.
void Table::writeDelete(int row)
{
    requireWritable();
    m_writer->remove(m_rowIds[row]);
    m_rowIds.removeAt(row);
    m_cache.clear();
}

// Searches the leading order fields, one for each value given. With order Name;Date and one value
// only Name is compared, exactly and with case.
bool Table::findKey(const QVariantList& values)
{
    if (m_orderFields.isEmpty())
        throw EngineError(QStringLiteral("Tabuľka %1 nemá zvolený index na hľadanie.").arg(displayName()));
    return locate(m_orderFields.mid(0, values.size()), values, 0);
}

// Builds one condition per field; a value whose storage form is null becomes IS NULL.
// CaseInsensitive uppercases both sides of text fields. PartialKey on text compares a prefix and
// binds the value twice. Name with "ab" and both options gives 'substr(upper("Name"), 1,
// length(upper(?))) = upper(?)' with binds ["ab", "ab"]. Non-text fields ignore both options.
QString Table::keyCondition(const QStringList& fields, const QVariantList& values, int options,
                            QVariantList& binds) const
{
    QStringList conds;
    for (int k = 0; k < fields.size(); ++k) {
        const FieldDef& f = m_defs.at(fieldIndex(fields[k]));
        const QString col = SqliteDb::quoteName(f.name);
        const QVariant v = FieldValues::toStorage(f, values.value(k), displayName());
        if (v.isNull()) {
            conds << col + QStringLiteral(" IS NULL");
            continue;
        }
        const bool text = f.type == FieldType::Text || f.type == FieldType::Memo;
        const bool noCase = text && (options & CaseInsensitive);
        const QString lhs = noCase ? QStringLiteral("upper(%1)").arg(col) : col;
        const QString rhs = noCase ? QStringLiteral("upper(?)") : QStringLiteral("?");
        if (text && (options & PartialKey)) {
            conds << QStringLiteral("substr(%1, 1, length(%2)) = %2").arg(lhs, rhs);
            binds << v;
        } else {
            conds << lhs + QStringLiteral(" = ") + rhs;
        }
        binds << v;
    }
    return conds.join(QStringLiteral(" AND "));
}

// Runs "SELECT <what>" over the rows of this data set (filter and master link applied) that
// match the key values, in the data set's order; false when a value cannot even be stored in
// its field (nothing can match it then) or no row matches.
bool Table::findFirst(const QString& what, const QStringList& fields, const QVariantList& values, int options,
                      QVariant& result)
{
    // The binds of whereClause come first, matching the order of the ? marks in the assembled SQL.
    QVariantList binds;
    QString where = whereClause(binds);
    QString keys;
    try {
        keys = keyCondition(fields, values, options, binds);
    } catch (const EngineError&) {
        return false;
    }
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + keys;
    // With the data set's own order, LIMIT 1 returns the first match in the order the rows are
    // shown.
    SqlStatement st =
        m_db->prepare(QStringLiteral("SELECT %1 FROM %2%3%4 LIMIT 1").arg(what, m_table, where, orderClause()));
    for (int i = 0; i < binds.size(); ++i)
        st.bind(i + 1, binds[i]);
    if (!st.step())
        return false;
    result = st.value(0);
    return true;
}

// Names not found or at or beyond dataFieldCount make it false; an empty list gives true.
bool Table::isDataField(const QStringList& fields) const
{
    for (const QString& f : fields)
        if (fieldIndex(f) < 0 || fieldIndex(f) >= dataFieldCount())
            return false;
    return true;
}

// A pending edit is posted first, and a failed post ends the search with false.
bool Table::locate(const QStringList& fields, const QVariantList& values, int options)
{
    if (!isActive())
        throw EngineError(QStringLiteral("%1: tabuľka nie je otvorená.").arg(displayName()));
    if (isEditing() && !post())
        return false;
    // Calculated and lookup fields, and rows a record filter decides on, are searched row by row
    // by the data set itself.
    if (!isDataField(fields) || hasRecordFilter())
        return DataSet::locate(fields, values, options);
    QVariant rowid;
    if (!findFirst(QStringLiteral("rowid"), fields, values, options, rowid))
        return false;
    // indexOf scans the rowid list linearly; -1 leaves the current record unchanged.
    const int row = int(m_rowIds.indexOf(rowid.toLongLong()));
    if (row < 0)
        return false;
    loadRow(row);
    return true;
}

// Reads one field of the first matching row without moving the current record. It returns a null
// value when nothing matches, and otherwise the field converted from its storage form.
QVariant Table::lookup(const QStringList& keyFields, const QVariantList& keyValues, const QString& resultField)
{
    if (!isActive())
        throw EngineError(QStringLiteral("%1: tabuľka nie je otvorená.").arg(displayName()));
    if (!isDataField(keyFields) || !isDataField({resultField}) || hasRecordFilter())
        return DataSet::lookup(keyFields, keyValues, resultField);
    const FieldDef& f = m_defs.at(fieldIndex(resultField));
    QVariant value;
    if (!findFirst(SqliteDb::quoteName(f.name), keyFields, keyValues, 0, value))
        return {};
    return FieldValues::fromStorage(f.type, value);
}

// While closed the file is emptied directly. An open table must be exclusive, and for a dBase file
// both the file and its in-memory copy are emptied.
void Table::emptyTable()
{
    if (!isActive()) {
        TableFile::emptyTable(path());
        return;
    }
    if (!m_exclusive)
        throw EngineError(QStringLiteral("Tabuľku %1 možno vyprázdniť len pri výhradnom otvorení.").arg(displayName()));
    if (m_dbf)
        m_dbf->zap();
    m_db->exec(QStringLiteral("DELETE FROM %1").arg(m_table));
    m_rowIds.clear();
    m_cache.clear();
    loadRow(0);
    notifyDataChanged();
}

// The table is closed first so its lock and connection are released before the file is removed.
void Table::deleteTable()
{
    if (isActive())
        close();
    TableFile::deleteTable(path());
}

// While open, m_path is the file that was actually opened.
TableDef Table::tableDef() const
{
    return TableFile::readDef(isActive() ? m_path : path());
}

QList<IndexDef> Table::indexDefs() const
{
    return TableFile::indexes(isActive() ? m_path : path());
}

// Nested calls only deepen the transaction. Only the outermost one on an SQLite table starts
// deferring its indexes.
void Table::beginBatch()
{
    if (!m_db)
        throw EngineError(QStringLiteral("%1: tabuľka nie je otvorená.").arg(displayName()));
    const bool outermost = !m_db->inTransaction();
    m_db->begin();
    if (outermost && !m_dbf)
        m_deferredIndexes.begin(*m_db, m_table);
}

// Deferred indexes are built inside the transaction before it commits. ANALYZE runs only when they
// were, and analysis_limit=1000 caps the rows it examines per index.
void Table::commitBatch()
{
    if (!m_db)
        return;
    const bool filled = m_db->inTransaction() && m_deferredIndexes.build(*m_db);
    m_db->commit();
    // Fresh statistics let SQLite choose the selective index (a date range over the movements)
    // instead of walking a whole grouping index.
    if (filled)
        m_db->exec(QStringLiteral("PRAGMA analysis_limit=1000; ANALYZE"));
}

// After the rollback the rowid list and cache may hold rows that no longer exist, so an open table
// is refreshed.
void Table::rollbackBatch()
{
    m_deferredIndexes.clear();
    if (m_db)
        m_db->rollback();
    if (isActive())
        refresh();
}
