#include "Query.h"

#include "EngineError.h"
#include "FieldValues.h"
#include "LocalSql.h"
#include "SqliteDb.h"

#include <QDate>
#include <limits>
#include <sqlite3.h>

Query::Query(QObject* parent) : DataSet(parent) {}

Query::Query(const QString& directory, const QString& sql, QObject* parent) : DataSet(parent), m_directory(directory)
{
    setSql(sql);
}

Query::~Query()
{
    try {
        close();
    } catch (...) {
    }
    m_stmt.reset();
    m_local.reset();
    m_db.reset();
}

void Query::setDirectory(const QString& directory)
{
    close();
    m_directory = directory;
}

QStringList& Query::sql()
{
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
    if (!value.isNull() && value.isValid()) {
        switch (type) {
        case ParamType::Date: {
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
            const qlonglong lo = type == ParamType::Short ? -32768 : std::numeric_limits<qint32>::min();
            const qlonglong hi = type == ParamType::Short ? 32767 : std::numeric_limits<qint32>::max();
            if (!ok || n < lo || n > hi)
                throw EngineError(QStringLiteral("Parameter %1: hodnota '%2' je mimo rozsahu.").arg(name, value.toString()));
            v = n;
            break;
        }
        case ParamType::Float:
            v = value.toDouble();
            break;
        case ParamType::Money:
            v = Money::fromDouble(value.toDouble()).toDouble();
            break;
        case ParamType::String:
            v = value.toString();
            break;
        }
    }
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
    const QString text = sqlText();
    if (text.trimmed().isEmpty())
        throw EngineError(QStringLiteral("%1: príkaz SQL je prázdny.").arg(displayName()));
    if (m_stmt && text == m_preparedText && m_directory == m_preparedDirectory) {
        m_stmt->reset();
        // The prepared statement is kept; dBASE tables are loaded again when they changed.
        m_local->translate(text);
        return;
    }
    m_stmt.reset();
    m_local.reset();
    m_db = std::make_unique<SqliteDb>(QStringLiteral(":memory:"));
    m_local = std::make_unique<LocalSql>(*m_db, m_directory);
    const QString translated = m_local->translate(text);
    m_stmt = std::make_unique<SqlStatement>(m_db->prepare(translated));
    m_preparedText = text;
    m_preparedDirectory = m_directory;
}

void Query::bindParams()
{
    for (int i = 1; i <= m_stmt->parameterCount(); ++i) {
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
    if (LocalSql::kindOf(text) == LocalSql::Kind::AlterTable) {
        LocalSql::alterTable(m_directory, text);
        m_rowsAffected = 0;
        return;
    }
    prepare();
    bindParams();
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
    m_done = false;
    // The first row tells the types of computed columns.
    m_defs.clear();
    m_declared.clear();
    fetchOne();
    for (int i = 0; i < m_stmt->columnCount(); ++i) {
        const QString name = m_stmt->columnName(i);
        const QString declared = m_stmt->declaredType(i);
        FieldDef f;
        m_declared << !declared.isEmpty();
        if (!declared.isEmpty()) {
            f = FieldValues::fromDeclaredType(name, declared);
        } else {
            f.name = name;
            const QVariant first = m_rows.isEmpty() ? QVariant() : m_rows.first().value(i);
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
    for (QVector<QVariant>& row : m_rows)
        for (int i = 0; i < row.size(); ++i)
            row[i] = convert(i, row[i]);
    return m_defs;
}

bool Query::fetchOne()
{
    if (m_done)
        return false;
    if (!m_stmt->step()) {
        m_done = true;
        m_stmt->reset();
        return false;
    }
    const int n = m_stmt->columnCount();
    QVector<QVariant> row(n);
    const bool typed = !m_defs.isEmpty();
    for (int i = 0; i < n; ++i)
        row[i] = typed ? convert(i, m_stmt->value(i)) : m_stmt->value(i);
    m_rows.append(std::move(row));
    return true;
}

QVariant Query::convert(int column, const QVariant& stored) const
{
    // A computed column has no declared type: its type was guessed from the first row, and its
    // values stay as SQLite gives them (a sum may be whole in one row and not in the next).
    if (!m_declared.value(column))
        return stored;
    return FieldValues::fromStorage(m_defs[column].type, stored);
}

void Query::doClose()
{
    if (m_stmt)
        m_stmt->reset();
    m_rows.clear();
    m_defs.clear();
    m_declared.clear();
    m_done = true;
}

bool Query::fetchRow(int row, QVector<QVariant>& values)
{
    if (row < 0)
        return false;
    while (row >= m_rows.size())
        if (!fetchOne())
            return false;
    values = m_rows.at(row);
    return true;
}

int Query::fetchCount()
{
    while (fetchOne()) {
    }
    return int(m_rows.size());
}

void Query::fetchMore(int count)
{
    for (int i = 0; i < count && fetchOne(); ++i) {
    }
}
