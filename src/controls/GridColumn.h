#pragma once

#include "DisplayFormat.h"

#include <QList>
#include <QString>

// One column of a grid: its title, the field it shows, its width in pixels, its display format
// and whether it may be edited. `orderBy` says whether a click on the title re-orders the view
// and in which direction ("names and codes ascending, amounts descending"); a check column shows
// the field as a check box.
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
};

using GridColumns = QList<GridColumn>;
