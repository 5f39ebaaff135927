#pragma once

#include "engine/DataSet.h"

#include <QList>
#include <QString>
#include <QVector>

class WarehouseConnection;

// A read-only data set over a statement of the warehouse dialect, for the short lists that
// windows show from the warehouse (stores, movement types): the statement runs when the data set
// opens and its rows are kept, so that grids, combo boxes and locate can move freely. A column
// is typed by its first non-empty value (text when every value is empty).
class WarehouseDataSet : public DataSet
{
    Q_OBJECT

public:
    explicit WarehouseDataSet(QObject* parent = nullptr);

    // The connection the statement runs on (not owned); changing it closes the data set.
    void setConnection(WarehouseConnection* connection);
    WarehouseConnection* connection() const { return m_connection; }
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }

    QString displayName() const override;

protected:
    FieldDefs doOpen() override;
    void doClose() override;
    bool fetchRow(int row, QVector<QVariant>& values) override;
    int fetchCount() override { return int(m_rows.size()); }

private:
    WarehouseConnection* m_connection = nullptr;
    QString m_sql;
    QList<QVector<QVariant>> m_rows;
};
