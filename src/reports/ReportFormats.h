#pragma once

#include <QString>
#include <QVariant>

// The number formats of printouts. An empty value prints as empty text.
namespace ReportFormats {

// Money in the locale's currency format with the given number of decimals.
QString money(const QVariant& value, int decimals);
// Weights and quantities: thousands separators and the given number of decimals.
QString number(const QVariant& value, int decimals);
// A whole number with blanks as thousands separators.
QString wholeWithBlanks(const QVariant& value);
// Percentages as in the grids: one decimal, blank thousands separator, " % ".
QString percent(const QVariant& value);
// A date as day, month and two-digit year ("dd.mm.yy").
QString shortDate(const QVariant& value);

} // namespace ReportFormats
