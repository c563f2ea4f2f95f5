#include "ClockRate.h"
#include "CycleCounter.h"
#include "RawClockRate.h"
#include "TickCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// The calibration as the window runs it (the platform's tick, the program's counter
// read) against the counter's advance over the kernel's raw clock, which the program's
// tick does not go through. The program's figure is the first that two of its
// calibrations agree on (see RateAgreement).
TEST(MeasureClockRate, WithThePlatformsTickAgreesWithTheKernelsRawClock)
{
    const double reference = Reference::RawClockRateMHz();
    std::vector<double> rates;
    std::optional<double> agreed;
    while (!agreed && rates.size() < Reference::CalibrationAttempts) {
        const double rate = MeasureClockRate(Platform::GetTickCount, ReadCycleCounter);
        for (double earlier : rates)
            if (std::abs(rate - earlier) <= rate * Reference::RateAgreement)
                agreed = (rate + earlier) / 2;
        rates.push_back(rate);
    }
    ASSERT_TRUE(agreed) << "no two of the calibrations " << ::testing::PrintToString(rates) << " agreed";
    EXPECT_NEAR(*agreed, reference, reference * Reference::RateTolerance)
        << "the calibrations gave " << ::testing::PrintToString(rates) << "; the counter advanced by " << reference
        << " cycles per microsecond of the raw clock";
}

} // namespace
