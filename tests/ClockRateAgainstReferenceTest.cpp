// The program's calibration against the counter's rate over a clock the tests read
// themselves, at rest and beside busy programs on its processor. Each system supplies
// the clock (ReferenceRate.h) and the busy programs (BusyPrograms.h).
#include "AgreementRules.h"
#include "BusyPrograms.h"
#include "ClockRate.h"
#include "CycleCounter.h"
#include "ReferenceRate.h"
#include "TickCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Beside one busy program on the same processor most calibrations of a tick that a
// preemption could fool were thousands of ppm off; beside three, nearly all.
constexpr int BusyProgramsBeside = 3;
// The window calibrates after its wait for a click, and the tick meets that pause
// first: each calibration here follows one too.
constexpr auto PauseBefore = std::chrono::milliseconds(50);

// The calibration as the window runs it (the platform's tick, the program's counter
// read), judged by the rate rule against the counter's advance over the system's
// reference clock (ReferenceRate.h), which the tests read themselves.
void ExpectAgreement(double reference)
{
    Reference::RateAgreement rule(reference);
    Reference::Verdict verdict;
    do {
        std::this_thread::sleep_for(PauseBefore);
        verdict = rule.Add(MeasureClockRate(Platform::GetTickCount, ReadCycleCounter));
    } while (verdict == Reference::Verdict::More);
    EXPECT_TRUE(verdict == Reference::Verdict::Agrees) << rule.Account();
}

TEST(MeasureClockRate, WithThePlatformsTickAgreesWithTheTestsReferenceClock)
{
    ExpectAgreement(Reference::ReferenceRateMHz());
}

// The same with other programs busy on the calibrating thread's processor, so that it
// loses the processor every few milliseconds, across the tick's edges too.
TEST(MeasureClockRate, BesideBusyProgramsOnItsProcessorAgreesWithTheTestsReferenceClock)
{
    const double reference = Reference::ReferenceRateMHz();
    const BusyPrograms busy(BusyProgramsBeside);
    ASSERT_EQ(busy.Count(), BusyProgramsBeside) << "could not start the busy programs";
    ExpectAgreement(reference);
}

} // namespace
