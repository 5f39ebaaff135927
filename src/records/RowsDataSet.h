#pragma once

#include "engine/DataSet.h"

// A read-only data set over rows held in memory, for printouts made of lines that no table holds
// (a customer's card as label and value lines, the visits with their topics).
class RowsDataSet : public DataSet
{
    Q_OBJECT

public:
    explicit RowsDataSet(const FieldDefs& fields, QObject* parent = nullptr);

    // Adds a row (values in field order; missing ones are empty). Rows added while the data set
    // is open show after the next refresh.
    void addRow(const QVector<QVariant>& values);
    int rowCount() const { return int(m_rows.size()); }

protected:
    FieldDefs doOpen() override { return m_fields; }
    void doClose() override {}
    bool fetchRow(int row, QVector<QVariant>& values) override;
    int fetchCount() override { return int(m_rows.size()); }

private:
    FieldDefs m_fields;
    QList<QVector<QVariant>> m_rows;
};
