#pragma once

#include "DataSet.h"
#include "TableLocks.h"

#include <QStringList>
#include <memory>
#include <optional>

class SqliteDb;
class SqlStatement;
class LocalSql;
class TableWriter;

// A local SQL statement run in a directory: opened as a result set (rows fetched on demand) or
// executed without one. The text is kept as lines, edited before opening. Named parameters
// ":NAME" are typed. A column name that the result holds twice (a "select *" over a join) is
// kept once, the first time.
//
// A live query (setRequestLive) over one .db table (select of its columns, with where and order
// by, no grouping or joins) is edited like a Table: insert, edit, post and delete write the
// table's record through the same writer; while it is open it holds the table as a Table does.
// Rows it writes stay where they are until the query is opened again.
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

    // Asks for an editable result (takes effect at the next open). A statement that cannot be
    // edited still opens, read only; an edit then names the reason.
    void setRequestLive(bool live);
    bool requestLive() const { return m_requestLive; }
    bool canModify() const override { return m_writer && isActive(); }

    // Whether a read-only result reads its tables through memory mapping (the default; takes
    // effect at the next open). A long batch that passes once over a year's table turns it off:
    // the mapped pages would count in the program's memory for the whole pass.
    void setMappedReads(bool mapped) { m_mappedReads = mapped; }

    // Runs a statement without a result set (insert, update, delete, alter table).
    void execSql();
    int rowsAffected() const { return m_rowsAffected; }

    QString displayName() const override;
    int fetchedCount() override { return int(m_rows.size()); }
    bool allFetched() const override { return m_done; }
    void fetchMore(int count) override;

protected:
    FieldDefs doOpen() override;
    void readRows() override;
    void doClose() override;
    bool fetchRow(int row, QVector<QVariant>& values) override;
    int fetchCount() override;
    int writeInsert(int beforeRow, const QVector<QVariant>& values) override;
    void writeUpdate(int row, const QVector<QVariant>& values, const QList<int>& changed) override;
    void writeDelete(int row) override;
    QVariant checkValue(int field, const QVariant& value) const override;
    QString readOnlyMessage() const override;

private:
    struct Param
    {
        QString name;
        QVariant value;
    };
    void prepare();
    void setUpWriter();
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
    std::unique_ptr<TableWriter> m_writer;
    QString m_preparedText;
    QString m_preparedDirectory;
    bool m_requestLive = false;
    bool m_mappedReads = true;
    QString m_livePath;                       // the table a live statement reads
    QString m_liveProblem;                    // why a requested live result is read only
    std::unique_ptr<TableLocks::Hold> m_hold; // a live result holds its table as a Table does
    FieldDefs m_defs;
    QList<int> m_columns;   // per field: its column in the statement
    QList<bool> m_declared; // per field: has a declared type (a table's field)
    int m_rowIdColumn = -1;
    QList<QVector<QVariant>> m_rows;
    QList<qint64> m_rowIds;                      // live: the record id of each row
    std::optional<QVector<QVariant>> m_firstRow; // read by doOpen() to type the columns
    bool m_done = true;
};
