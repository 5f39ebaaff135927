/*
 * Checks that Money keeps four decimals in whole units, rounding half away from zero: 1.23456
 * becomes 12346 and -1.23455 becomes -12346. toString drops trailing zeros, ten added 0.1s make
 * exactly 1, and rounded(2) turns ±1.235 into ±1.24.
 */
#include "engine/Money.h"

#include <gtest/gtest.h>

TEST(Money, KeepsFourDecimalsExactly)
{
    const struct
    {
        double in;
        qint64 units;
        const char* text;
    } cases[] = {{1.23456, 12346, "1.2346"},
                 {-1.23455, -12346, "-1.2346"},
                 {0.1 + 0.2, 3000, "0.3"},
                 {1e9, 10000000000000, "1000000000"},
                 {0.00005, 1, "0.0001"}};
    for (const auto& c : cases) {
        const Money m = Money::fromDouble(c.in);
        EXPECT_EQ(m.units(), c.units) << c.in;
        EXPECT_EQ(m.toString().toStdString(), c.text);
    }
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += Money::fromDouble(0.1);
    EXPECT_EQ(sum, Money::fromInteger(1));
    EXPECT_EQ(Money::fromDouble(1.235).rounded(2), Money::fromDouble(1.24));
    EXPECT_EQ(Money::fromDouble(-1.235).rounded(2), Money::fromDouble(-1.24));
}
