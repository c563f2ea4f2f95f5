#include "AgreementRules.h"
#include "ClockRate.h"
#include "CycleCounter.h"
#include "RawClockRate.h"
#include "TickCount.h"
#include "Undisturbed.h"

#include <gtest/gtest.h>

namespace {

// The calibration as the window runs it (the platform's tick, the program's counter
// read) against the counter's advance over the kernel's raw clock, which the program's
// tick does not go through: calibrations until the rate rule decides.
TEST(MeasureClockRate, WithThePlatformsTickAgreesWithTheKernelsRawClock)
{
    Reference::RateAgreement rule(Reference::RawClockRateMHz());
    const Undisturbed undisturbed;
    Reference::Verdict verdict;
    do
        verdict = rule.Add(MeasureClockRate(Platform::GetTickCount, ReadCycleCounter));
    while (verdict == Reference::Verdict::More);
    EXPECT_TRUE(verdict == Reference::Verdict::Agrees) << rule.Account();
}

} // namespace
