#pragma once

#include "DataSet.h"

#include <QStringList>
#include <memory>

class SqliteDb;
class SqlStatement;
class LocalSql;

// A local SQL statement run in a directory: opened as a result set (rows fetched on demand) or
// executed without one. The text is kept as lines, edited before opening. Named parameters
// ":NAME" are typed.
class Query : public DataSet
{
    Q_OBJECT

public:
    enum class ParamType { Date, Short, Integer, String, Float, Money };

    explicit Query(QObject* parent = nullptr);
    Query(const QString& directory, const QString& sql, QObject* parent = nullptr);
    ~Query() override;

    void setDirectory(const QString& directory);
    QString directory() const { return m_directory; }

    // The statement's lines. Changing them closes the query.
    QStringList& sql();
    const QStringList& sqlLines() const { return m_sql; }
    void setSql(const QString& text);
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }
    // Replaces the statement's order line (the last line that starts with "order by") with the
    // given line, or adds it at the end when there is none. Closes the query.
    void setOrderLine(const QString& line);

    // Sets a parameter (name without the colon, any case). The value is converted to its type:
    // a date from QDate or "YYYY-MM-DD"; a short must fit 16 bits. Raises EngineError otherwise.
    void setParam(const QString& name, const QVariant& value, ParamType type);
    void clearParams() { m_params.clear(); }

    // Runs a statement without a result set (insert, update, delete, alter table).
    void execSql();
    int rowsAffected() const { return m_rowsAffected; }

    QString displayName() const override;
    int fetchedCount() override { return int(m_rows.size()); }
    bool allFetched() const override { return m_done; }
    void fetchMore(int count) override;

protected:
    FieldDefs doOpen() override;
    void doClose() override;
    bool fetchRow(int row, QVector<QVariant>& values) override;
    int fetchCount() override;

private:
    struct Param
    {
        QString name;
        QVariant value;
    };
    void prepare();
    void bindParams();
    bool fetchOne();
    QVariant convert(int column, const QVariant& stored) const;

    QString m_directory;
    QStringList m_sql;
    QList<Param> m_params;
    int m_rowsAffected = 0;

    std::unique_ptr<SqliteDb> m_db;
    std::unique_ptr<LocalSql> m_local;
    std::unique_ptr<SqlStatement> m_stmt;
    QString m_preparedText;
    QString m_preparedDirectory;
    FieldDefs m_defs;
    QList<bool> m_declared; // per column: has a declared type (a table's field)
    QList<QVector<QVariant>> m_rows;
    bool m_done = true;
};
