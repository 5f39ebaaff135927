/*
 * Turns variant values into printable text using the locale from DisplayFormat. Each function
 * except percent returns an empty string for a null value; percent leaves that case to
 * DisplayFormat.
 */
#include "ReportFormats.h"

#include "controls/DisplayFormat.h"

#include <QDate>

namespace ReportFormats {

QString money(const QVariant& value, int decimals)
{
    if (value.isNull())
        return {};
    const QLocale l = DisplayFormat::locale();
    return l.toCurrencyString(value.toDouble(), l.currencySymbol(), decimals);
}

QString number(const QVariant& value, int decimals)
{
    if (value.isNull())
        return {};
    return DisplayFormat::locale().toString(value.toDouble(), 'f', decimals);
}

QString wholeWithBlanks(const QVariant& value)
{
    if (value.isNull())
        return {};
    // Rounds to the nearest whole number first, then swaps the locale's group separator for a
    // blank: 1234567.4 becomes "1 234 567" under a locale that groups by thousands.
    QLocale l = DisplayFormat::locale();
    QString text = l.toString(qRound64(value.toDouble()));
    return text.replace(l.groupSeparator(), QStringLiteral(" "));
}

QString percent(const QVariant& value)
{
    return DisplayFormat(DisplayFormat::Percent).format(value);
}

QString shortDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    // Takes a QDate as it is, otherwise parses ISO text; text that does not parse gives an invalid
    // date and so an empty string.
    const QDate date =
        value.typeId() == QMetaType::QDate ? value.toDate() : QDate::fromString(value.toString(), Qt::ISODate);
    return date.toString(QStringLiteral("dd.MM.yy"));
}

} // namespace ReportFormats
