/*
 * Item delegate for DataGrid cells that takes highlight colours from the model for selected cells
 * and edits lookup columns with a combo box. createEditor fills the combo with the lookup source's
 * shown text and keys, sorted with SlovakCollation. setEditorData selects the item for the cell's
 * key, and setModelData writes the chosen key back. Non-lookup columns, and editors that aren't
 * combo boxes, go to the base delegate.
 */
#include "GridDelegate.h"

#include "DataSetModel.h"
#include "engine/DataSet.h"
#include "engine/SlovakCollation.h"

#include <QComboBox>

#include <algorithm>

GridDelegate::GridDelegate(DataSetModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only selected cells are recoloured here.
    if (!(option->state & QStyle::State_Selected))
        return;
    // An invalid colour leaves the palette's own highlight unchanged.
    const DataSetModel::CellColours colours = m_model->colours(index, true);
    if (colours.background.isValid()) {
        // Both the Active and Inactive groups are set, so the colour stays when the grid loses
        // focus.
        option->palette.setColor(QPalette::Active, QPalette::Highlight, colours.background);
        option->palette.setColor(QPalette::Inactive, QPalette::Highlight, colours.background);
    }
    if (colours.text.isValid()) {
        option->palette.setColor(QPalette::Active, QPalette::HighlightedText, colours.text);
        option->palette.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.text);
    }
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Columns beyond those the model describes get the default editor.
    if (index.column() >= m_model->columnCount())
        return QStyledItemDelegate::createEditor(parent, option, index);
    const GridLookup& lookup = m_model->column(index.column()).lookup;
    if (!lookup.isSet())
        return QStyledItemDelegate::createEditor(parent, option, index);

    struct Entry
    {
        QString shown;
        QVariant key;
    };
    QList<Entry> entries;
    DataSet* source = lookup.source;
    if (source->isActive()) {
        const int key = source->fieldIndex(lookup.sourceKey);
        const int shown = source->fieldIndex(lookup.sourceShown);
        // When either source field is missing, the list stays empty.
        for (int row = 0, n = source->recordCount(); row < n && key >= 0 && shown >= 0; ++row)
            entries.append({source->valueAt(row, shown).toString().trimmed(), source->valueAt(row, key)});
    }
    // The trimmed names are compared. stable_sort keeps source row order among equal names.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return SlovakCollation::compare(a.shown, b.shown) < 0; });
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("lookupEditor"));
    for (const Entry& e : entries)
        combo->addItem(e.shown, e.key);
    // A name picked from the list is taken at once.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        // createEditor is const, but commitData and closeEditor are signals emitted on a non-const
        // object.
        auto* self = const_cast<GridDelegate*>(this);
        // The editor goes now; losing the focus on the way must not close it a second time.
        combo->removeEventFilter(self);
        Q_EMIT self->commitData(combo);
        Q_EMIT self->closeEditor(combo);
    });
    return combo;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo || !m_model->column(index.column()).lookup.isSet()) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QVariant key = index.data(Qt::EditRole);
    int found = -1;
    // Compared as text, so a key 5 matches item data "5". A null key leaves no selection, and the
    // last match wins.
    for (int i = 0; i < combo->count() && !key.isNull(); ++i)
        if (combo->itemData(i).toString() == key.toString())
            found = i;
    combo->setCurrentIndex(found);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo || !m_model->column(index.column()).lookup.isSet()) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // With nothing selected, the cell keeps its value.
    if (combo->currentIndex() >= 0)
        model->setData(index, combo->currentData(), Qt::EditRole);
}
