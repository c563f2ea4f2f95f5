#include "NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
    long double value;
    int decimals;
    const char* text;
};

TEST(FormatNumber, PatternsWithAndWithoutDecimals)
{
    const Case cases[] = {
        // "####"
        {0.0L, 0, ""},
        {0.4L, 0, ""},
        {0.5L, 0, "1"},
        {1.5L, 0, "2"},
        {2.5L, 0, "3"},             // half away from zero, not to even
        {1234.4L, 0, "1234"},
        {1234.5L, 0, "1235"},
        {2399.999L, 0, "2400"},
        {12345.6L, 0, "12346"},      // five or more integer digits are never cut
        {999.5L, 0, "1000"},
        {2399.6L, 0, "2400"},
        {1e20L, 0, "100000000000000000000"},
        // "####.####"
        {0.0L, 4, ""},
        {0.25L, 4, ".25"},
        {0.05L, 4, ".05"},
        {2.5L, 4, "2.5"},
        {3.0L, 4, "3"},
        {100.0L, 4, "100"},
        {7.123456L, 4, "7.1235"},
        {1.00004L, 4, "1"},
        {9999.99996L, 4, "10000"},
        {12345.67891L, 4, "12345.6789"},
        {0.00004L, 4, ""},
        {0.00005L, 4, ".0001"},
        {0.000096L, 4, ".0001"},
        // negatives: a sign only when something is left
        {-2.5L, 0, "-3"},
        {-0.4L, 0, ""},
        {-0.00004L, 4, ""},
        {-7.123456L, 4, "-7.1235"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.decimals, "."), c.text) << static_cast<double>(c.value);
}

TEST(FormatNumber, JudgesTiesOnEighteenDigitsNotOnTheBinaryValue)
{
    // Just below the tie in binary; cut to 18 significant digits, exactly on it.
    EXPECT_EQ(FormatNumber(0.5L - 0x1p-65L, 0, "."), "1");
    EXPECT_EQ(FormatNumber(2.00005L - 0x1p-62L, 4, "."), "2.0001");
    // 1234.5 - 2^-40 keeps 18 digits 1234.49999999999909: a tie it is not.
    EXPECT_EQ(FormatNumber(1234.5L - 0x1p-40L, 0, "."), "1234");
    // Eighteen digits exactly: 0.499999999999999995 stays below the tie, which
    // seventeen would round up to; 999.4999999999999995 reaches it, which
    // nineteen would still tell apart.
    EXPECT_EQ(FormatNumber(0.499999999999999995L, 0, "."), "");
    EXPECT_EQ(FormatNumber(999.4999999999999995L, 0, "."), "1000");
}

TEST(FormatNumber, WritesTheGivenSeparator)
{
    EXPECT_EQ(FormatNumber(2.5L, 4, ","), "2,5");
    EXPECT_EQ(FormatNumber(0.25L, 4, "\u066B"), "\u066B25");
    EXPECT_EQ(FormatNumber(3.0L, 4, ","), "3");
}

TEST(FormatNumber, NonFiniteValues)
{
    EXPECT_EQ(FormatNumber(std::numeric_limits<long double>::infinity(), 0, "."), "INF");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<long double>::infinity(), 4, "."), "-INF");
    EXPECT_EQ(FormatNumber(std::numeric_limits<long double>::quiet_NaN(), 4, "."), "NAN");
}

} // namespace
