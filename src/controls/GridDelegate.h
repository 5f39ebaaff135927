#pragma once

#include <QStyledItemDelegate>

class DataSetModel;

// Paints and edits the cells of a DataGrid: the colour hook's colours for the highlighted cell,
// and a drop-down of names for lookup columns (it shows the names in Slovak order and stores the
// chosen key).
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    GridDelegate(DataSetModel* model, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    DataSetModel* m_model;
};
