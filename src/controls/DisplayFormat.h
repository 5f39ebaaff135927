#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

// How a grid or a printout shows a value: money in the locale's currency format, quantities and
// weights as "#,##0.00", percentages with one decimal, a blank as thousands separator and the
// suffix " % ", dates in the short date format.
class DisplayFormat
{
public:
    enum Kind { Plain, Integer, Money, Quantity, Percent, Date };

    DisplayFormat(Kind kind = Plain) : m_kind(kind) {}
    Kind kind() const { return m_kind; }

    QString format(const QVariant& value) const;
    Qt::Alignment alignment() const;

    // The locale of numbers, money and dates: the system's, or Slovak where that is C/POSIX.
    static QLocale locale();
    // Replaces the system's locale (tests); QLocale::c() restores the system's.
    static void setLocale(const QLocale& locale);

private:
    Kind m_kind;
};
