#pragma once

#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QPointer>

#include "engine/DataSet.h"

// The one table model over any data set: the columns come from the view's column list, rows are
// fetched as the view scrolls, edits go into the data set's current record (which the data set
// posts when the user leaves the row). The title of the ordering column is shown in italics.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSet(DataSet* dataSet);
    DataSet* dataSet() const { return m_dataSet; }
    void setColumns(const GridColumns& columns);
    const GridColumns& columns() const { return m_columns; }
    const GridColumn& column(int index) const { return m_columns.at(index); }

    // The field whose title is shown in italics (empty: none).
    void setOrderField(const QString& field);
    QString orderField() const { return m_orderField; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The error of the last edit that the data set refused (empty when none).
    QString lastError() const { return m_lastError; }

private:
    void reload();
    void rowChanged();
    int fieldOf(int column) const;

    QPointer<DataSet> m_dataSet;
    GridColumns m_columns;
    QList<int> m_fieldIndexes;
    QString m_orderField;
    int m_rows = 0;
    QString m_lastError;
};
