/*
 * Reads what a DataGrid shows, cell texts and header fonts, through its DataSetModel.
 */
#include "ViewTestSupport.h"

#include "controls/DataGrid.h"
#include "controls/DataSetModel.h"

#include <QFont>

QStringList shownColumn(DataGrid* grid, const QString& field)
{
    DataSetModel* m = grid->gridModel();
    // All pending rows are fetched first, since rowCount counts only rows already fetched.
    while (m->canFetchMore({}))
        m->fetchMore({});
    // If no column has the field, column stays -1 and every entry is read from an invalid index.
    int column = -1;
    const GridColumns cols = m->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field == field)
            column = c;
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->data(m->index(r, column)).toString();
    return out;
}

bool italicTitle(DataGrid* grid, int column)
{
    return grid->gridModel()->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>().italic();
}
