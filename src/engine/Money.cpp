/*
 * Formats and rounds the fixed-point amount by working on its absolute value and putting the sign
 * back afterwards, so negative amounts mirror positive ones.
 */
#include "Money.h"

QString Money::toString() const
{
    const qint64 a = m_units < 0 ? -m_units : m_units;
    QString text = QString::number(a / 10000);
    qint64 frac = a % 10000;
    if (frac != 0) {
        QString digits = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return m_units < 0 ? QLatin1Char('-') + text : text;
}

Money Money::rounded(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const qint64 a = m_units < 0 ? -m_units : m_units;
    // For two decimals the step is 100, so 12345 units (1.2345) give (12345 + 50) / 100 * 100 =
    // 12300, that is 1.23.
    const qint64 r = (a + step / 2) / step * step;
    return fromUnits(m_units < 0 ? -r : r);
}
