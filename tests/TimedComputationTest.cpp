#include "TimedComputation.h"

#include "AgreementRules.h"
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
        // The quotient keeps a long double's 64-bit mantissa: a double quotient puts
        // these two on the other side of the last decimal's half (7.6173, 32.0787).
        {67864, 8909.252026650038, ".", "7.6172 microsecs"},
        {32690, 1019.0546701476834, ".", "32.0788 microsecs"},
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

TEST(FixedComputation, TakesAsLongAsTheTestsOwnRunOfTheWork)
{
    // The program's timing of the work against the tests' own copy of it, run and
    // timed with nothing of the program's, in turns: a pass count, a counter read or
    // a build that changed the work shows here. (Turning cycles into the shown
    // microseconds is the table above.)
    Reference::ProcessTimeAgreement rule;
    Reference::Verdict verdict;
    do
        verdict = rule.AddCycles(FixedComputationCycles(), Reference::ComputationRunCycles());
    while (verdict == Reference::Verdict::More);
    EXPECT_TRUE(verdict == Reference::Verdict::Agrees) << rule.Account();
}

} // namespace
