#pragma once

#include <QString>
#include <QStringList>

class DataGrid;

// Helpers of the window tests over grids.

// The column of `field` as the grid shows it, row by row (all rows fetched).
QStringList shownColumn(DataGrid* grid, const QString& field);

// Whether the grid's title of a column is in italics (the ordering column).
bool italicTitle(DataGrid* grid, int column);
