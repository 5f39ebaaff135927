#pragma once

#include "DisplayFormat.h"

#include <QList>
#include <QString>

class DataSet;

// A column whose value is chosen from a list: the grid shows a name and stores a key. The list
// is the rows of `source` (its `sourceKey` and `sourceShown` fields, sorted by the shown text);
// the chosen key goes into `keyField` of the grid's data set. The column's own field is what
// the grid shows: usually a lookup field of the data set over the same key; when it is
// `keyField` itself, the grid shows the name that `source` has for the key.
struct GridLookup
{
    DataSet* source = nullptr;
    QString sourceKey;
    QString sourceShown;
    QString keyField;

    bool isSet() const { return source != nullptr; }
};

// One column of a grid: its title, the field it shows, its width in pixels, its display format
// and whether it may be edited. `orderBy` says whether a click on the title re-orders the view
// and in which direction ("names and codes ascending, amounts descending"); a check column shows
// the field as a check box; a lookup column is edited through a drop-down of names.
struct GridColumn
{
    enum class Order { None, Ascending, Descending };

    QString title;
    QString field;
    int width = 80;
    DisplayFormat format;
    bool readOnly = true;
    Order orderBy = Order::None;
    bool check = false;
    GridLookup lookup;

    // The field an edit of this column writes (the key field of a lookup column).
    const QString& editedField() const { return lookup.isSet() ? lookup.keyField : field; }
};

using GridColumns = QList<GridColumn>;
