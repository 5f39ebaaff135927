#pragma once

#include "GridColumn.h"

#include <QTableView>

class DataSet;
class DataSetModel;

// The grid every view uses: a table view over a data set through DataSetModel. The current row
// follows the data set and moves it; a click on a permitted column title asks the view to
// re-order (orderRequested); leading columns can be frozen so they stay while the rest scrolls.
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

    // Marks the column of this field as the ordering one (its title in italics).
    void setOrderField(const QString& field);

    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }

    // Column widths, for storing a grid layout ("80,120,60").
    QString columnLayout() const;
    void restoreColumnLayout(const QString& layout);

Q_SIGNALS:
    void orderRequested(const QString& field, bool descending);

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void headerClicked(int section);
    void followDataSet();
    void updateFrozenGeometry();
    void syncFrozenColumns();

    DataSetModel* m_model;
    QTableView* m_frozen = nullptr;
    int m_frozenCount = 0;
    bool m_following = false;
};
