#pragma once

#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <functional>

#include "engine/DataSet.h"

// The one table model over any data set: the columns come from the view's column list, rows are
// fetched as the view scrolls, edits go into the data set's current record (which the data set
// posts when the user leaves the row). The title of the ordering column is shown in italics.
// A colour hook may paint rows and cells (background and text; the highlighted cell apart);
// the whole model can be switched between read-only and editable.
// Edits, inserts and deletes of single rows reach the view row by row; only opening, closing and
// re-reading the data set reset the model.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Colours of one cell; an invalid colour keeps the grid's own.
    struct CellColours
    {
        QColor background;
        QColor text;
    };
    // What the colour hook is asked about: a row, the field of a column, and whether the cell is
    // the highlighted one (the grid's current cell).
    struct Cell
    {
        const DataSetModel& model;
        int row;
        QString field;
        bool highlighted;
        // A value of the row (the record being edited for the current row).
        QVariant value(const QString& fieldName) const { return model.value(row, fieldName); }
    };
    using ColourHook = std::function<void(const Cell& cell, CellColours& colours)>;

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

    void setColourHook(ColourHook hook);
    // The colours of a cell (the hook's answer; invalid colours where there is no hook).
    CellColours colours(const QModelIndex& index, bool highlighted) const;

    // Read-only: no cell can be edited whatever the columns say.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Whether at least one column can be edited now.
    bool hasEditableColumn() const;
    bool isEditable(int column) const;

    // The value of a field in a row (the record buffer for the current row).
    QVariant value(int row, const QString& field) const;
    // The row that shows the data set's current record (the record being inserted included).
    int currentRow() const;

    // The error of the last edit that the data set refused (empty when none).
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    // The user changed a value through the model.
    void recordEdited(int row);

private:
    void reload();
    void currentMoved();
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    // Adds the rows the data set read since the model last counted; `pending` is the change in
    // the number of rows the data set already made and the model has still to be told about.
    bool syncFetched(int pending);
    int shownCount() const;
    // The data set's row that a model row shows (see m_shiftFrom).
    int dataRow(int row) const;
    int fieldOf(int column) const;

    QPointer<DataSet> m_dataSet;
    GridColumns m_columns;
    QList<int> m_fieldIndexes;
    QList<int> m_editIndexes;
    ColourHook m_colourHook;
    bool m_readOnly = false;
    QString m_orderField;
    int m_rows = 0;
    // While the view is told about an inserted or removed row, the data set already holds the
    // new rows: model rows from m_shiftFrom on are read m_shift rows further.
    int m_shiftFrom = -1;
    int m_shift = 0;
    QString m_lastError;
};
