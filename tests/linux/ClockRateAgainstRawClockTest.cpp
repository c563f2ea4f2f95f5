#include "ClockRate.h"
#include "CycleCounter.h"
#include "RawClockRate.h"
#include "TickCount.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The calibration as the window runs it (the platform's tick, the program's counter
// read) against the counter's advance over the kernel's raw clock, which the program's
// tick does not go through. One calibration may be thrown by a stall at a tick edge;
// the test measures again, up to three times, and keeps the closest.
TEST(MeasureClockRate, WithThePlatformsTickAgreesWithTheKernelsRawClock)
{
    const double reference = Reference::RawClockRateMHz();
    const double allowed = reference * Reference::RateTolerance;
    double closest = 0.0;
    for (int attempt = 0; attempt < 3 && std::abs(closest - reference) > allowed; ++attempt) {
        const double rate = MeasureClockRate(Platform::GetTickCount, ReadCycleCounter);
        if (std::abs(rate - reference) < std::abs(closest - reference))
            closest = rate;
    }
    EXPECT_NEAR(closest, reference, allowed) << "the counter advanced by " << reference
                                             << " cycles per microsecond of the raw clock";
}

} // namespace
