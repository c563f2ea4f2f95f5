#include "TimedComputation.h"

#include "ReferenceComputation.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ProcessTimeText, MicrosecondsWithUpToFourDecimals)
{
    struct Case {
        double cycles;
        double rate;
        const char* separator;
        const char* text;
    };
    const Case cases[] = {
        {6000, 2400.0, ".", "2.5 microsecs"},
        {600, 2400.0, ".", ".25 microsecs"},
        {7200, 2400.0, ".", "3 microsecs"},
        {6000, 2400.0, ",", "2,5 microsecs"},
        {41693, 2400.0, ".", "17.3721 microsecs"},
        {1, 1e9, ".", " microsecs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessTimeText(c.cycles, c.rate, c.separator), c.text);
}

TEST(FixedComputation, TheCounterReadsBracketTheWholeWork)
{
    // 2000 dependent divisions take tens of thousands of processor cycles on any
    // x86-64; even where the counter runs slower than the cores, far more than the
    // few dozen two back-to-back reads are apart. The fastest of a few runs, so a
    // preemption cannot make the case; a build that moved a read into or past the
    // loop, or dropped the work, shows a few dozen at most.
    double fastest = FixedComputationCycles();
    for (int run = 0; run < 20; ++run)
        fastest = std::min(fastest, FixedComputationCycles());
    EXPECT_GT(fastest, 2000.0);
}

TEST(ProcessTimeText, ShowsTheWorksCyclesDividedByTheRate)
{
    // The figure the read-out would show at a rate of 2600 MHz, against the tests' own
    // timing of the same work divided by that rate. The program times the work once
    // per click; a run the system interrupted is tried again.
    constexpr double RateMHz = 2600.0;
    const double expected = Reference::ComputationCycles() / RateMHz;
    double shown = 0.0;
    for (int attempt = 0; attempt < 3 && !Reference::WithinProcessTimeFactor(shown, expected); ++attempt)
        shown = Reference::ShownMicroseconds(ProcessTimeText(FixedComputationCycles(), RateMHz, "."), ".");
    EXPECT_TRUE(Reference::WithinProcessTimeFactor(shown, expected))
        << "shown " << shown << " microseconds, the tests' own run of the work takes " << expected;
}

} // namespace
