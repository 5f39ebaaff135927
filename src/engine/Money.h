#pragma once

#include <QString>
#include <QtGlobal>
#include <cmath>
#include <compare>

// A currency amount kept exactly with four decimal places (units of 1/10000). Doubles are used
// only at the storage boundary: fromDouble() rounds half away from zero to four decimals.
class Money
{
public:
    constexpr Money() = default;

    static constexpr Money fromUnits(qint64 units)
    {
        Money m;
        m.m_units = units;
        return m;
    }
    static Money fromDouble(double value) { return fromUnits(qint64(std::llround(value * 10000.0))); }
    static constexpr Money fromInteger(qint64 value) { return fromUnits(value * 10000); }

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / 10000.0; }
    // Plain text with a point and as few decimals as needed ("12.5", "-0.0001", "3").
    QString toString() const;

    // Rounds to n decimals (0..4), half away from zero.
    Money rounded(int decimals) const;

    constexpr Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    constexpr Money operator-() const { return fromUnits(-m_units); }
    Money& operator+=(Money o)
    {
        m_units += o.m_units;
        return *this;
    }
    Money& operator-=(Money o)
    {
        m_units -= o.m_units;
        return *this;
    }
    // Multiplication by a quantity, rounded to four decimals.
    Money operator*(double factor) const { return fromDouble(toDouble() * factor); }

    constexpr auto operator<=>(const Money&) const = default;

private:
    qint64 m_units = 0;
};
