#include "ClockRate.h"
#include "CycleCounter.h"
#include "RawClockRate.h"
#include "TickCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The calibration as the window runs it (the platform's tick, the program's counter
// read) against the counter's advance over the kernel's raw clock, which the program's
// tick does not go through. The program's figure is the highest of a few of its
// calibrations (see Reference::Calibrations).
TEST(MeasureClockRate, WithThePlatformsTickAgreesWithTheKernelsRawClock)
{
    const double reference = Reference::RawClockRateMHz();
    std::vector<double> rates;
    for (int calibration = 0; calibration < Reference::Calibrations; ++calibration)
        rates.push_back(MeasureClockRate(Platform::GetTickCount, ReadCycleCounter));
    EXPECT_NEAR(*std::max_element(rates.begin(), rates.end()), reference, reference * Reference::RateTolerance)
        << "the calibrations gave " << ::testing::PrintToString(rates) << "; the counter advanced by " << reference
        << " cycles per microsecond of the raw clock";
}

} // namespace
