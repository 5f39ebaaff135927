#pragma once

#include "DataSet.h"
#include "DeferredIndexes.h"
#include "EngineError.h"
#include "TableDef.h"

#include <QHash>
#include <memory>

class SqliteDb;
class SqlStatement;
class DbfFile;
class TableWriter;

// A data set over one table file (".db" or ".dbf") of a directory: open shared, exclusive or
// read-only; ordered by index fields; filtered by an expression such as "DRUH=0" or
// "ZAUJEM='Y'"; linked as detail to a master data set; edited record by record.
//
// The order of the rows is fixed when the table is opened (or refreshed): rows added while it is
// open come at the end (or where they were inserted), as the cursor of the original engine
// showed them until the next refresh.
class Table : public DataSet
{
    Q_OBJECT

public:
    explicit Table(QObject* parent = nullptr);
    Table(const QString& directory, const QString& tableName, QObject* parent = nullptr);
    ~Table() override;

    void setDirectory(const QString& directory);
    QString directory() const { return m_directory; }
    void setTableName(const QString& name);
    QString tableName() const { return m_tableName; }
    // The table file this data set uses (resolved without regard to case).
    QString path() const;

    void setExclusive(bool exclusive) { m_exclusive = exclusive; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // Order by fields ("DRUH;KOD"), or by an index name ("primar" or a field-named index).
    void setIndexFieldNames(const QString& fields);
    void setIndexName(const QString& name);
    QStringList orderFields() const { return m_orderFields; }

    // Filter expressions: field names, numbers, 'text', comparison operators, AND, OR, NOT,
    // parentheses. Raises EngineError for anything else.
    void setFilter(const QString& expression);
    QString filter() const { return m_filter; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

    // Master-detail: rows whose detail fields equal the master's current fields ("A;B").
    void setMasterSource(DataSet* master, const QString& masterFields, const QString& detailFields);
    void clearMasterSource() { setMasterSource(nullptr, {}, {}); }

    // Moves to the first row whose order fields equal the values; false when none.
    bool findKey(const QVariantList& values);

    using DataSet::locate;
    bool locate(const QStringList& fields, const QVariantList& values, int options = 0) override;
    QVariant lookup(const QStringList& keyFields, const QVariantList& keyValues, const QString& resultField) override;

    // Removes every record (the table must be open exclusively, or closed).
    void emptyTable();
    // Deletes the table file (closed table).
    void deleteTable();
    TableDef tableDef() const;
    QList<IndexDef> indexDefs() const;

    // Long operations group their writes: everything between beginBatch() and commitBatch() is
    // one transaction; a failure before commitBatch() rolls all of it back (as does closing
    // the table before commitBatch()). When the table is empty at beginBatch(), its secondary
    // indexes are rebuilt once at commitBatch() instead of row by row.
    void beginBatch();
    void commitBatch();
    void rollbackBatch();

    void refresh() override;
    bool canModify() const override { return !m_readOnly; }
    QString displayName() const override;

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

private:
    void loadRowIds();
    QString whereClause(QVariantList& binds) const;
    QString orderClause() const;
    QString translateFilter(const QString& expression) const;
    void masterMoved();
    QString keyCondition(const QStringList& fields, const QVariantList& values, int options, QVariantList& binds) const;
    bool findFirst(const QString& what, const QStringList& fields, const QVariantList& values, int options,
                   QVariant& result);
    bool isDataField(const QStringList& fields) const;
    void requireWritable() const;
    void openDbf();

    QString m_directory;
    QString m_tableName;
    QString m_path;
    bool m_exclusive = false;
    bool m_readOnly = false;
    bool m_locked = false;
    QStringList m_orderFields;
    QString m_filter;
    QString m_filterSql;
    bool m_filtered = false;
    DataSet* m_master = nullptr;
    QStringList m_masterFields;
    QStringList m_detailFields;
    QMetaObject::Connection m_masterScroll;
    QMetaObject::Connection m_masterData;

    std::unique_ptr<SqliteDb> m_db;
    std::unique_ptr<DbfFile> m_dbf; // a dBASE table is read into m_db and written back in place
    QString m_table;                // the quoted table name inside m_db
    FieldDefs m_defs;
    QVector<qint64> m_rowIds;
    QHash<int, QVector<QVariant>> m_cache;
    std::unique_ptr<SqlStatement> m_selectRow;
    std::unique_ptr<TableWriter> m_writer;
    DeferredIndexes m_deferredIndexes;
};
