#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

// How a grid, a bound edit or a printout shows a value:
// - Plain: as stored (numbers without thousands separators, dates in the short date format);
// - Code: a key or code, always without thousands separators (goods item 1150 stays "1150");
// - Integer: a whole number with thousands separators;
// - Money: the locale's currency format (its own decimals, or as many as asked for);
// - Quantity: "#,##0.00";
// - Percent: one decimal, a blank as thousands separator and the suffix " % " (the grids'
//   percentages);
// - Date: the short date format;
// - Pattern: a number pattern as the forms write it: "#,##0.000", "#,##0.00 %", "#,##0.00 kg",
//   "### ### ##0.00". Zeros after the point are fixed decimals, '#' after it optional ones; a
//   comma in the digits groups thousands with the locale's separator, a blank groups them with a
//   blank; text before and after the digits is printed as it stands.
class DisplayFormat
{
public:
    enum Kind { Plain, Code, Integer, Money, Quantity, Percent, Date, Pattern };

    DisplayFormat(Kind kind = Plain) : m_kind(kind) {}
    static DisplayFormat pattern(const QString& pattern);
    // Money with a fixed number of decimals (0: whole money units).
    static DisplayFormat money(int decimals);

    Kind kind() const { return m_kind; }
    const QString& patternText() const { return m_pattern; }

    QString format(const QVariant& value) const;
    Qt::Alignment alignment() const;
    bool isNumeric() const;

    // The locale of numbers, money and dates: the system's, or Slovak where that is C/POSIX.
    static QLocale locale();
    // Slovak as written in Slovakia: month and day names of the printouts and the summaries.
    static QLocale slovak() { return QLocale(QLocale::Slovak, QLocale::Slovakia); }
    // Replaces the system's locale (tests); QLocale::c() restores the system's.
    static void setLocale(const QLocale& locale);

private:
    QString formatPattern(double value) const;

    Kind m_kind;
    int m_decimals = -1; // money: -1 the currency's own
    QString m_pattern;
};
