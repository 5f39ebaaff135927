#pragma once

#include "SqlTokenizer.h"
#include "TableLocks.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class SqliteDb;

// Translates the local SQL dialect onto one SQLite connection. Table references may be bare file
// names ("Pohyby.db", "POHYBY.DB", "cisel", "SUMTOVAR .DB"), quoted file names or full paths, or
// stored queries (".sql", inlined as sub-selects). ".db" files are attached to the connection,
// ".dbf" files loaded into temporary tables (again when the file changed), and every text term
// of an "order by" sorts in Slovak order. The statement is otherwise passed on as written:
// SQLite runs the rest of the dialect (sum, max, count(distinct), cast, sub-selects, joins,
// named parameters; upper() is replaced by a Unicode-aware one). While attached, a table is held
// shared against other programs (TableLocks), so that none replaces or empties it meanwhile.
class LocalSql
{
public:
    enum class Kind { Select, Insert, Update, Delete, AlterTable, Other };

    LocalSql(SqliteDb& db, const QString& directory);
    ~LocalSql();
    LocalSql(const LocalSql&) = delete;
    LocalSql& operator=(const LocalSql&) = delete;

    // Translates a statement (attaching and loading what it names). Raises EngineError naming
    // the table or statement part that fails.
    QString translate(const QString& statement);

    static Kind kindOf(const QString& statement);

    // Runs "alter table <table> add <definition>, drop <field>, ..." on a .db or .dbf file.
    static void alterTable(const QString& directory, const QString& statement);

    // The files the translated statements read or write.
    QStringList tablePaths() const;
    // The quoted name under which an attached .db file's table is read ("t1"."TOVARY"); empty
    // when the file is not attached.
    QString attachedName(const QString& path) const;

    // A statement whose rows can be edited: a select of one .db table without grouping, joins,
    // "distinct" or set operators. `path` is the table file and `statement` the select with the
    // record id added as the last column (named RowIdColumn); otherwise `path` is empty and
    // `problem` says why (in Slovak).
    struct LiveSelect
    {
        QString path;
        QString statement;
        QString problem;
    };
    static LiveSelect liveSelect(const QString& statement, const QString& directory);
    static constexpr const char* RowIdColumn = "VAXOL_ROWID";

private:
    struct Loaded
    {
        QString name;
        QDateTime modified;
        qint64 size = 0;
    };

    QString translateTokens(QList<SqlToken> tokens, const QString& directory, int depth);
    QString replacementFor(const QString& path, int depth, bool isTarget);
    QString attach(const QString& path);
    QString loadDbf(const QString& path);
    static QList<SqlToken> resultNames(const QList<SqlToken>& tokens);
    static QList<SqlToken> collateOrderBy(const QList<SqlToken>& tokens);
    static QList<SqlToken> realDivision(const QList<SqlToken>& tokens);

    SqliteDb& m_db;
    QString m_directory;
    QHash<QString, QString> m_attached;                     // path -> "schema"."table"
    QHash<QString, Loaded> m_loaded;                        // path -> temporary table
    std::vector<std::unique_ptr<TableLocks::Hold>> m_holds; // the attached tables, against other programs
};
