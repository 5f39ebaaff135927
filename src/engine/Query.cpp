/*
 * Runs statements of the local SQL dialect on a private in-memory SQLite connection and serves
 * their rows to DataSet. prepare() has LocalSql translate the text, attaching or loading the
 * tables it names, and reuses the prepared statement while the text and directory stay the same.
 * doOpen() derives field definitions from the statement's columns, and fetchOne() steps the
 * statement lazily, filtering and converting each row into m_rows. When a live result is
 * requested, a one-table select gets the record id as an extra column, and edits go through a
 * TableWriter on the same connection, addressed by ids kept in m_rowIds alongside m_rows. Setters
 * that change the statement call close() first.
 */
#include "Query.h"

#include "EngineError.h"
#include "FieldValues.h"
#include "LocalSql.h"
#include "SqliteDb.h"
#include "TableFile.h"
#include "TableLocks.h"
#include "TableWriter.h"

#include <QDate>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

Query::Query(QObject* parent) : DataSet(parent) {}

Query::Query(const QString& directory, const QString& sql, QObject* parent) : DataSet(parent), m_directory(directory)
{
    setSql(sql);
}

Query::~Query()
{
    // Exceptions from close() are swallowed because a destructor must not throw.
    try {
        close();
    } catch (...) {
    }
    // The writer and statement use the connection, and LocalSql holds a reference to it, so they
    // are released before the connection itself.
    m_writer.reset();
    m_stmt.reset();
    m_local.reset();
    m_db.reset();
}

void Query::setRequestLive(bool live)
{
    // Closing first makes the next open prepare again under the new mode, since prepare() reads
    // m_requestLive.
    close();
    m_requestLive = live;
}

QString Query::readOnlyMessage() const
{
    // The live problem is reported only when live editing was asked for; otherwise the base
    // message applies.
    if (m_requestLive && !m_liveProblem.isEmpty())
        return QStringLiteral("%1: údaje nemožno meniť, príkaz %2.").arg(displayName(), m_liveProblem);
    return DataSet::readOnlyMessage();
}

void Query::setDirectory(const QString& directory)
{
    close();
    m_directory = directory;
}

QStringList& Query::sql()
{
    // The caller gets the lines to edit, so the result is closed beforehand and the next open sees
    // the changed text.
    close();
    return m_sql;
}

void Query::setSql(const QString& text)
{
    close();
    m_sql = text.split(QLatin1Char('\n'));
}

void Query::setOrderLine(const QString& line)
{
    close();
    // The last line whose trimmed text starts with "order by" in any case is replaced; with none,
    // the line is appended, so lines {"select * from X", "order by A"} given "order by B" still
    // hold two lines.
    for (qsizetype i = m_sql.size() - 1; i >= 0; --i) {
        if (m_sql[i].trimmed().startsWith(QLatin1String("order by"), Qt::CaseInsensitive)) {
            m_sql[i] = line;
            return;
        }
    }
    m_sql.append(line);
}

QString Query::displayName() const
{
    if (!objectName().isEmpty())
        return objectName();
    return QStringLiteral("Dotaz");
}

void Query::setParam(const QString& name, const QVariant& value, ParamType type)
{
    QVariant v;
    // A null or invalid value skips conversion and is bound as a null QVariant.
    if (!value.isNull() && value.isValid()) {
        switch (type) {
        case ParamType::Date: {
            // A date comes as a QDate or as ISO text; text that does not parse throws.
            QDate d = value.typeId() == QMetaType::QDate ? value.toDate()
                                                         : QDate::fromString(value.toString().trimmed(), Qt::ISODate);
            if (!d.isValid())
                throw EngineError(QStringLiteral("Parameter %1: '%2' nie je dátum.").arg(name, value.toString()));
            v = d;
            break;
        }
        case ParamType::Short:
        case ParamType::Integer: {
            bool ok = false;
            const qlonglong n = value.toLongLong(&ok);
            // Short allows -32768..32767 and Integer the 32-bit range; 40000 as Short, or text
            // that is not a number, throws.
            const qlonglong lo = type == ParamType::Short ? -32768 : std::numeric_limits<qint32>::min();
            const qlonglong hi = type == ParamType::Short ? 32767 : std::numeric_limits<qint32>::max();
            if (!ok || n < lo || n > hi)
                throw EngineError(
                    QStringLiteral("Parameter %1: hodnota '%2' je mimo rozsahu.").arg(name, value.toString()));
            v = n;
            break;
        }
        case ParamType::Float:
            v = value.toDouble();
            break;
        case ParamType::Money:
            // Money is rounded to four decimals before binding, so 1.23456 becomes 1.2346.
            v = Money::fromDouble(value.toDouble()).toDouble();
            break;
        case ParamType::String:
            v = value.toString();
            break;
        }
    }
    // A leading colon is dropped and names match without regard to case, so ":Od" and "od" set the
    // same parameter, the later value winning.
    const QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (Param& p : m_params) {
        if (p.name.compare(key, Qt::CaseInsensitive) == 0) {
            p.value = v;
            return;
        }
    }
    m_params.append({key, v});
}

void Query::prepare()
{
    QString text = sqlText();
    if (text.trimmed().isEmpty())
        throw EngineError(QStringLiteral("%1: príkaz SQL je prázdny.").arg(displayName()));
    m_livePath.clear();
    m_liveProblem.clear();
    // A live request may rewrite the text into a select with the record id column; when it cannot,
    // the problem is kept for readOnlyMessage() and the plain text is used.
    if (m_requestLive) {
        const LocalSql::LiveSelect live = LocalSql::liveSelect(text, m_directory);
        m_livePath = live.path;
        m_liveProblem = live.problem;
        if (!live.path.isEmpty())
            text = live.statement;
    }
    // With the same text and directory the statement is only reset; translation still runs for its
    // loading side effect, and its result is not needed.
    if (m_stmt && text == m_preparedText && m_directory == m_preparedDirectory) {
        m_stmt->reset();
        // The prepared statement is kept; dBASE tables are loaded again when they changed.
        m_local->translate(text);
        return;
    }
    // The old writer, statement and LocalSql go before the old connection, which the assignment
    // below replaces; each new preparation gets a fresh in-memory connection.
    m_writer.reset();
    m_stmt.reset();
    m_local.reset();
    m_preparedText.clear();
    m_db = std::make_unique<SqliteDb>(QStringLiteral(":memory:"));
    // The tables are attached, each with a page cache of its own: the empty main database's
    // cache only sizes the sort runs of a grouping or ordering over many rows.
    m_db->tryExec(SqliteDb::sortingSettings());
    // A read-only result reads the tables it attaches through memory mapping: a statement that
    // runs over most of a large table (the month totals of a year's summaries) otherwise spends
    // a third of its time copying pages into the page cache. A live result writes, and keeps the
    // plain reads.
    if (m_livePath.isEmpty() && m_mappedReads)
        m_db->tryExec(SqliteDb::mappedReadSettings());
    // LocalSql attaches tables to this connection, which must outlive it.
    m_local = std::make_unique<LocalSql>(*m_db, m_directory);
    const QString translated = m_local->translate(text);
    m_stmt = std::make_unique<SqlStatement>(m_db->prepare(translated));
    m_preparedText = text;
    m_preparedDirectory = m_directory;
}

// A live statement writes through the connection that reads it, to the table's attached file,
// when every field is a column of that table under its own name (a computed or renamed column
// cannot be written).
void Query::setUpWriter()
{
    if (m_livePath.isEmpty())
        return;
    const FieldDefs tableFields = TableFile::readDef(m_livePath).fields;
    FieldDefs fields;
    for (int k = 0; k < m_defs.size(); ++k) {
        const QString name = m_defs[k].name;
        // The origin is the table column a result column comes from; a renamed column has another
        // origin name and a computed one has none, so both fail the check below.
        const QString origin = QString::fromUtf8(sqlite3_column_origin_name(m_stmt->handle(), m_columns[k]));
        const auto found = std::find_if(tableFields.begin(), tableFields.end(), [&](const FieldDef& t) {
            return t.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (found == tableFields.end() || origin.compare(name, Qt::CaseInsensitive) != 0) {
            m_liveProblem = QStringLiteral("má stĺpec %1, ktorý nie je poľom tabuľky").arg(name);
            m_writer.reset();
            return;
        }
        fields << *found;
    }
    // The table's own definitions replace the derived ones, so edits are checked against the
    // file's field types.
    m_defs = fields;
    // The shared hold lasts until doClose(); a writer already made for this preparation is kept
    // across reopens.
    m_hold = std::make_unique<TableLocks::Hold>(m_livePath, TableLocks::Mode::Shared);
    if (!m_writer)
        m_writer = std::make_unique<TableWriter>(*m_db, m_local->attachedName(m_livePath), fields,
                                                 QFileInfo(m_livePath).fileName());
}

void Query::bindParams()
{
    for (int i = 1; i <= m_stmt->parameterCount(); ++i) {
        // Parameters are numbered from 1 and their names carry the prefix character, which mid(1)
        // removes; every parameter must have a value, while extra values are ignored.
        const QString name = m_stmt->parameterName(i).mid(1);
        bool found = false;
        for (const Param& p : m_params) {
            if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
                m_stmt->bind(i, p.value);
                found = true;
                break;
            }
        }
        if (!found)
            throw EngineError(QStringLiteral("%1: parameter %2 nemá hodnotu.").arg(displayName(), name));
    }
}

void Query::execSql()
{
    close();
    const QString text = sqlText();
    // Alter table bypasses SQLite: LocalSql changes the file itself, and no rows count as
    // affected.
    if (LocalSql::kindOf(text) == LocalSql::Kind::AlterTable) {
        LocalSql::alterTable(m_directory, text);
        m_rowsAffected = 0;
        return;
    }
    prepare();
    bindParams();
    // The statement runs inside a transaction; the change count is read after the commit and the
    // statement is reset so it can run again.
    SqlTransaction tx(*m_db);
    m_stmt->exec();
    tx.commit();
    m_rowsAffected = m_db->changes();
    m_stmt->reset();
}

FieldDefs Query::doOpen()
{
    prepare();
    bindParams();
    m_rows.clear();
    m_rowIds.clear();
    m_done = false;
    m_defs.clear();
    m_columns.clear();
    m_declared.clear();
    m_rowIdColumn = -1;
    // The first row tells the types of computed columns; it is kept for fetchOne(), which runs
    // once the fields are known (the record filter looks at them).
    m_firstRow.reset();
    // One step here lets undeclared column types be guessed; with no rows the statement is reset
    // and the result is done.
    if (m_stmt->step()) {
        QVector<QVariant> raw(m_stmt->columnCount());
        for (int i = 0; i < raw.size(); ++i)
            raw[i] = m_stmt->value(i);
        m_firstRow = std::move(raw);
    } else {
        m_done = true;
        m_stmt->reset();
    }
    const QString rowIdName = QString::fromLatin1(LocalSql::RowIdColumn);
    QStringList names;
    for (int i = 0; i < m_stmt->columnCount(); ++i) {
        const QString name = m_stmt->columnName(i);
        // The record id column of a live select becomes no field; its position is kept for reading
        // ids.
        if (!m_livePath.isEmpty() && name == rowIdName) {
            m_rowIdColumn = i;
            continue;
        }
        // A repeated name in any case keeps only its first column, so two KOD columns of a join
        // give one field.
        if (names.contains(name, Qt::CaseInsensitive))
            continue;
        names << name;
        const QString declared = m_stmt->declaredType(i);
        FieldDef f;
        m_declared << !declared.isEmpty();
        // m_columns maps each field to its statement column, since skipped columns leave gaps.
        m_columns << i;
        if (!declared.isEmpty()) {
            f = FieldValues::fromDeclaredType(name, declared);
        } else {
            f.name = name;
            const QVariant first = m_firstRow ? m_firstRow->value(i) : QVariant();
            // Without a declared type the first row's value decides; a null, a blob or no row at
            // all gives Float.
            switch (first.typeId()) {
            case QMetaType::LongLong:
                f.type = FieldType::Integer;
                break;
            case QMetaType::Double:
                f.type = FieldType::Float;
                break;
            case QMetaType::QString:
                f.type = FieldType::Text;
                break;
            default:
                f.type = FieldType::Float;
            }
        }
        m_defs << f;
    }
    // Without the record id among the result columns, the result is not live.
    if (m_rowIdColumn < 0)
        m_livePath.clear();
    // If setting up the writer throws, the half-opened state is cleared before the error
    // propagates.
    try {
        setUpWriter();
    } catch (...) {
        doClose();
        throw;
    }
    return m_defs;
}

bool Query::fetchOne()
{
    while (!m_done) {
        QVector<QVariant> raw;
        if (m_firstRow) {
            raw = std::move(*m_firstRow);
            m_firstRow.reset();
        } else if (m_stmt->step()) {
            raw.resize(m_stmt->columnCount());
            for (int i = 0; i < raw.size(); ++i)
                raw[i] = m_stmt->value(i);
        } else {
            m_done = true;
            // Resetting at the end finishes the statement's read until the next open.
            m_stmt->reset();
            return false;
        }
        QVector<QVariant> row(m_columns.size());
        for (int k = 0; k < m_columns.size(); ++k)
            row[k] = convert(k, raw[m_columns[k]]);
        // Rows the record filter rejects are skipped and the loop reads on.
        if (!acceptsRow(row))
            continue;
        m_rows.append(std::move(row));
        // Ids are appended in step with rows, so m_rowIds[i] is the record of m_rows[i].
        if (m_rowIdColumn >= 0)
            m_rowIds.append(raw[m_rowIdColumn].toLongLong());
        return true;
    }
    return false;
}

QVariant Query::convert(int field, const QVariant& stored) const
{
    // A computed column has no declared type: its type was guessed from the first row, and its
    // values stay as SQLite gives them (a sum may be whole in one row and not in the next).
    if (!m_declared.value(field))
        return stored;
    return FieldValues::fromStorage(m_defs[field].type, stored);
}

void Query::doClose()
{
    // The statement is reset but kept so prepare() can reuse it; m_done makes fetchOne() return
    // false until the next open, and the table hold is released.
    if (m_stmt)
        m_stmt->reset();
    m_rows.clear();
    m_rowIds.clear();
    m_firstRow.reset();
    m_defs.clear();
    m_columns.clear();
    m_declared.clear();
    m_done = true;
    m_hold.reset();
}

void Query::readRows()
{
    // A live result is read whole at once: an unfinished read would hold the table file and keep
    // every other connection from writing to it.
    if (m_writer)
        fetchCount();
}

bool Query::fetchRow(int row, QVector<QVariant>& values)
{
    if (row < 0)
        return false;
    // Rows are read on demand until the asked index exists; an index past the last row gives
    // false.
    while (row >= m_rows.size())
        if (!fetchOne())
            return false;
    values = m_rows.at(row);
    return true;
}

int Query::fetchCount()
{
    // Reads every remaining row; the count is of rows the filter accepted.
    while (fetchOne()) {
    }
    return int(m_rows.size());
}

QVariant Query::checkValue(int field, const QVariant& value) const
{
    // Without a writer the result is read-only, and every check or edit throws its message.
    if (!m_writer)
        throw EngineError(readOnlyMessage());
    return FieldValues::check(m_defs.at(field), value, displayName());
}

int Query::writeInsert(int beforeRow, const QVector<QVariant>& values)
{
    if (!m_writer)
        throw EngineError(readOnlyMessage());
    const qint64 id = m_writer->insert(values);
    // An out-of-range position appends: with 5 rows, beforeRow -1 or 9 places the row at index 5.
    const int row = beforeRow >= 0 && beforeRow < m_rows.size() ? beforeRow : int(m_rows.size());
    m_rows.insert(row, values);
    m_rowIds.insert(row, id);
    return row;
}

void Query::writeUpdate(int row, const QVector<QVariant>& values, const QList<int>& changed)
{
    if (!m_writer)
        throw EngineError(readOnlyMessage());
    // The record is found by its id, not by row position, and only the changed fields are passed
    // on.
    m_writer->update(m_rowIds.at(row), values, changed);
    m_rows[row] = values;
}

void Query::writeDelete(int row)
{
    if (!m_writer)
        throw EngineError(readOnlyMessage());
    m_writer->remove(m_rowIds.at(row));
    // Both lists lose the same index so they stay aligned.
    m_rows.removeAt(row);
    m_rowIds.removeAt(row);
}

void Query::fetchMore(int count)
{
    // Stops early once fetchOne() finds no more rows.
    for (int i = 0; i < count && fetchOne(); ++i) {
    }
}
