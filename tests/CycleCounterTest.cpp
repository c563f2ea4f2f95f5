/*
 * Checks the arithmetic on a 64-bit count held as two 32-bit words, low word first in the tables'
 * braces, and then one real reading of the counter. Only the last test depends on the processor,
 * and it goes through the subtraction and the conversion that the earlier tables check.
 */
#include "CycleCounter.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(CyclesToFloat, TakesTheCountExactlyAndRoundsOnce)
{
    struct Case {
        CycleCount count;
        double expected;
    };
    // A high word of 0x00200000 is 2^21 * 2^32 = 2^53. From there a double holds even integers
    // only, so both odd counts are ties.
    const Case cases[] = {
        {{0xFFFFFFFFu, 0}, 4294967295.0},                   // the low word is never negative
        {{0, 1}, 4294967296.0},
        {{1, 0x00200000u}, 9007199254740992.0},             // 2^53 + 1 rounds to even
        {{3, 0x00200000u}, 9007199254740996.0},             // 2^53 + 3 rounds up, to even
        {{0x2B, 0x1A}, 111669149739.0},
        {{0xFFFFFFFFu, 0xFFFFFFFFu}, -1.0},                 // at or above 2^63 counts are negative
    };
    for (const Case& c : cases)
        EXPECT_EQ(CyclesToFloat(c.count), c.expected) << std::hex << c.count.Hi << ':' << c.count.Lo;
}

TEST(SubtractCycles, BorrowsFromTheHighWord)
{
    struct Case {
        CycleCount later, earlier, difference;
    };
    // In the first row 0 - 1 wraps the low word to 0xFFFFFFFF, and the borrow takes the high word
    // from 1 to 0.
    const Case cases[] = {
        {{0, 1}, {1, 0}, {0xFFFFFFFFu, 0}},
        {{5, 7}, {3, 7}, {2, 0}},
        {{7, 5}, {7, 3}, {0, 2}},                     // equal low words: no borrow
        {{0, 0}, {1, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu}}, // modulo 2^64
    };
    for (const Case& c : cases) {
        // The difference replaces the first argument, so a copy of the table's row is passed; the
        // second must come back unchanged.
        CycleCount later = c.later;
        const CycleCount earlier = c.earlier;
        SubtractCycles(later, earlier);
        EXPECT_EQ(later.Lo, c.difference.Lo);
        EXPECT_EQ(later.Hi, c.difference.Hi);
        EXPECT_EQ(earlier.Lo, c.earlier.Lo);
        EXPECT_EQ(earlier.Hi, c.earlier.Hi);
    }
}

TEST(CyclesToHex, SixteenLowercaseDigitsHighWordFirst)
{
    struct Case {
        CycleCount count;
        const char* text;
    };
    const Case cases[] = {
        {{0x2B, 0x1A}, "0000001a0000002b"},
        {{0, 0}, "0000000000000000"},
        {{0x89ABCDEFu, 0x01234567u}, "0123456789abcdef"},
        {{0xFFFFFFFFu, 0xFFFFFFFFu}, "ffffffffffffffff"},
    };
    for (const Case& c : cases) {
        std::string text = "old contents are discarded";
        CyclesToHex(c.count, text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(ReadCycleCounter, ReadsTheRunningCounter)
{
    CycleCount first;
    CycleCount second;
    ReadCycleCounter(first);
    ReadCycleCounter(second);
    // `second` now holds the difference. A counter that ran backwards would wrap to near 2^64,
    // which converts to a negative number.
    SubtractCycles(second, first);
    // Two reads on one thread a few instructions apart: a small positive difference.
    EXPECT_GT(CyclesToFloat(second), 0.0);
    EXPECT_LT(CyclesToFloat(second), 1e9);
}

} // namespace
