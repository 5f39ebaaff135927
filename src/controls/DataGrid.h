#pragma once

#include "DataSetModel.h"
#include "GridColumn.h"

#include <QHash>
#include <QTableView>

class DataSet;
class DataSetModel;

// The grid every view uses: a table view over a data set through DataSetModel. The current row
// follows the data set and moves it; a click on a permitted column title asks the view to
// re-order (orderRequested); leading columns can be frozen so they stay while the rest scrolls.
// While the grid is editable, the Insert key inserts a record before the current row and moving
// down past the last row appends one; the new record starts in an editable column, and a new
// record the user leaves without typing anything is dropped. Lookup columns are edited through a
// drop-down of names. A colour hook paints rows and cells.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setDataSet(DataSet* dataSet);
    DataSet* dataSet() const;
    void setColumns(const GridColumns& columns);
    DataSetModel* gridModel() const { return m_model; }

    // Read-only grids edit nothing and add no rows; editable ones edit their editable columns.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // Whether a cell or a new row can be entered now.
    bool canInsert() const;

    void setColourHook(DataSetModel::ColourHook hook);

    // Marks the column of this field as the ordering one (its title in italics).
    void setOrderField(const QString& field);

    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }

    // The column layout for storing it: each column's field and width in the order shown
    // ("KOD:45,NAZOV:200"). Restoring takes the order and widths of the fields it knows and
    // leaves columns it does not know where they are; a plain list of widths ("80,120,60", as
    // stored before the order was kept) sets the widths only.
    QString columnLayout() const;
    // Each shown column's width in pixels by its field name in upper case (for the export to an
    // Excel workbook).
    QHash<QString, int> fieldWidths() const;
    // The field widths of the grid among `grids` that shows the data set; empty when none does.
    template <typename Grids> static QHash<QString, int> fieldWidthsOf(const Grids& grids, const DataSet* dataSet)
    {
        for (const DataGrid* grid : grids)
            if (grid->dataSet() == dataSet)
                return grid->fieldWidths();
        return {};
    }
    void restoreColumnLayout(const QString& layout);

Q_SIGNALS:
    void orderRequested(const QString& field, bool descending);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void headerClicked(int section);
    // Starts a new record (before the current row, or after the last) in an editable column.
    void startNewRecord(bool append);
    int firstEditableColumn() const;
    void followDataSet();
    void updateFrozenGeometry();
    void syncFrozenColumns();

    DataSetModel* m_model;
    QTableView* m_frozen = nullptr;
    int m_frozenCount = 0;
    bool m_following = false;
    int m_untouchedNewRow = -1; // the row of a new record the user has not typed into yet
};
