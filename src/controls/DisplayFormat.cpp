/*
 * Turns values into display text by kind, using one process-wide locale. locale() returns the
 * override set by setLocale, otherwise the system locale, or Slovak when the system's is C.
 * Pattern formats parse their pattern on each call in formatPattern, which rounds to the pattern's
 * decimals and groups the whole digits itself.
 */
#include "DisplayFormat.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {
// QLocale::c() here means no override.
QLocale g_override = QLocale::c();

bool isDigitPlaceholder(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0');
}
} // namespace

void DisplayFormat::setLocale(const QLocale& locale)
{
    g_override = locale;
}

QLocale DisplayFormat::locale()
{
    if (g_override.language() != QLocale::C)
        return g_override;
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return slovak();
    return system;
}

DisplayFormat DisplayFormat::pattern(const QString& pattern)
{
    DisplayFormat f(Pattern);
    f.m_pattern = pattern;
    return f;
}

DisplayFormat DisplayFormat::money(int decimals)
{
    DisplayFormat f(Money);
    f.m_decimals = decimals;
    return f;
}

QString DisplayFormat::formatPattern(double value) const
{
    // A pattern with no '#' or '0' is printed as it stands, whatever the value.
    const qsizetype first = std::find_if(m_pattern.begin(), m_pattern.end(), isDigitPlaceholder) - m_pattern.begin();
    if (first >= m_pattern.size())
        return m_pattern;
    qsizetype last = m_pattern.size() - 1;
    while (!isDigitPlaceholder(m_pattern[last]))
        --last;
    const QString prefix = m_pattern.left(first);
    const QString suffix = m_pattern.mid(last + 1);
    const QString digits = m_pattern.mid(first, last - first + 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // For "0.0#" the fraction has 1 fixed and 2 places in all.
    const int fixed = int(fraction.count(QLatin1Char('0')));
    const int places = fixed + int(fraction.count(QLatin1Char('#')));
    const int minWhole = int(whole.count(QLatin1Char('0')));

    const QLocale l = locale();
    QString separator;
    // The separator is taken from the first marker found: a comma uses the locale's group
    // separator, a blank uses a blank, and none leaves the digits ungrouped.
    if (whole.contains(QLatin1Char(',')))
        separator = l.groupSeparator();
    else if (whole.contains(QLatin1Char(' ')))
        separator = QStringLiteral(" ");

    const double scale = std::pow(10.0, places);
    double rounded = std::round(std::fabs(value) * scale) / scale;
    // The sign follows the rounded value, so -0.001 with two places prints "0.00" without a minus.
    const bool negative = value < 0 && rounded != 0;
    QString text = QString::number(rounded, 'f', places); // "1234.500"
    QString wholeDigits = places > 0 ? text.left(text.indexOf(QLatin1Char('.'))) : text;
    QString fractionDigits = places > 0 ? text.mid(text.indexOf(QLatin1Char('.')) + 1) : QString();
    // Optional decimals that are trailing zeros are dropped: "0.0#" formats 1.50 as "1.5".
    while (fractionDigits.size() > fixed && fractionDigits.endsWith(QLatin1Char('0')))
        fractionDigits.chop(1);
    // With no '0' before the point, a zero whole part vanishes: "#.##" formats 0.5 as the decimal
    // point followed by "5".
    if (wholeDigits == QLatin1String("0") && minWhole == 0)
        wholeDigits.clear();
    while (wholeDigits.size() < minWhole)
        wholeDigits.prepend(QLatin1Char('0'));
    if (!separator.isEmpty())
        for (qsizetype i = wholeDigits.size() - 3; i > 0; i -= 3)
            wholeDigits.insert(i, separator);
    QString out = prefix;
    if (negative)
        out += l.negativeSign();
    out += wholeDigits;
    if (!fractionDigits.isEmpty())
        out += l.decimalPoint() + fractionDigits;
    return out + suffix;
}

QString DisplayFormat::format(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    const QLocale l = locale();
    switch (m_kind) {
    case Plain:
        // Plain shows dates and doubles through the locale; doubles keep 15 significant digits and
        // drop the group separators.
        if (value.typeId() == QMetaType::QDate)
            return l.toString(value.toDate(), QLocale::ShortFormat);
        if (value.typeId() == QMetaType::Double) {
            QLocale plain = l;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            return plain.toString(value.toDouble(), 'g', 15);
        }
        return value.toString();
    case Code:
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 15);
        return value.toString().trimmed();
    case Integer:
        return l.toString(value.typeId() == QMetaType::Double ? qRound64(value.toDouble()) : value.toLongLong());
    case Money:
        return l.toCurrencyString(value.toDouble(), l.currencySymbol(), m_decimals);
    case Quantity:
        return l.toString(value.toDouble(), 'f', 2);
    case Percent: {
        QString text = l.toString(value.toDouble(), 'f', 1);
        // The locale's group separator is replaced by a blank.
        text.replace(l.groupSeparator(), QStringLiteral(" "));
        return text + QStringLiteral(" % ");
    }
    case Date:
        // Text values are read from their first ten characters as an ISO date.
        return l.toString(value.typeId() == QMetaType::QDate
                              ? value.toDate()
                              : QDate::fromString(value.toString().left(10), Qt::ISODate),
                          QLocale::ShortFormat);
    case Pattern:
        return formatPattern(value.toDouble());
    }
    return value.toString();
}

bool DisplayFormat::isNumeric() const
{
    switch (m_kind) {
    case Integer:
    case Money:
    case Quantity:
    case Percent:
    case Pattern:
        return true;
    default:
        return false;
    }
}

Qt::Alignment DisplayFormat::alignment() const
{
    return isNumeric() ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
}
