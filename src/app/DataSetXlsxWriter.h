#pragma once

#include <QHash>
#include <QString>

class DataSet;

// Writes a result set as an Excel workbook (.xlsx) with one sheet: a bold header row with every
// field name (calculated and lookup fields included) that stays in place while the rows scroll,
// then one row per record with typed cells: whole and decimal numbers as numbers, money as a
// number with two decimals, dates as dates, text as text; an empty field is an empty cell.
// Column widths come from the grid that showed the result set (pixels by field name); fields
// it did not show get a width by their type. The data set returns to the row that was current.
// The file is written beside the target and renamed into place, so a failed export leaves an
// existing file whole.
class DataSetXlsxWriter
{
public:
    // Excel's limit: the header row and 1 048 575 records.
    static constexpr int MaxRows = 1048576;

    // Field name (upper case) -> width in pixels.
    void setColumnWidths(const QHash<QString, int>& widths) { m_widths = widths; }

    // Raises TVaxolException with the reason when the workbook cannot be written.
    void write(DataSet& dataSet, const QString& fileName) const;

private:
    QHash<QString, int> m_widths;
};
