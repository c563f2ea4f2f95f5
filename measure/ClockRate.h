// The clock-rate calibration: how many counter cycles pass in one microsecond,
// measured against a millisecond tick, and the text the rate is shown with. The
// tick source and the read-out that shows the text belong to the caller.
#pragma once

#include "CycleCounter.h"

#include <cstdint>
#include <string>
#include <string_view>

// Counter cycles per microsecond from the latest calibration; 0.0 until the first.
extern double ClockRateMHz;

inline constexpr std::uint32_t CalibrationMilliseconds = 500;

// One measurement. `tick` returns wrapping 32-bit milliseconds; `read` fills a
// CycleCount. Both loops spin without pause so each end of the cycle interval lies
// within one pass of a tick edge; the divisor is the elapsed time actually seen,
// which may pass 500 ms by up to one tick step.
template <class TickSource, class CounterRead>
double MeasureClockRate(TickSource tick, CounterRead read)
{
    const std::uint32_t before = tick();
    while (tick() == before) {
    }
    CycleCount start;
    read(start);
    const std::uint32_t opening = tick();

    CycleCount end;
    std::uint32_t elapsed = 0;
    do {
        read(end);
        elapsed = tick() - opening;
    } while (elapsed < CalibrationMilliseconds);

    SubtractCycles(end, start);
    const long double cycles = CyclesToFloat(end);
    return static_cast<double>(cycles / (static_cast<long double>(elapsed) * 1000.0L));
}

// The rate in whole MHz followed by " MHz".
std::string RateText(double rateMHz, std::string_view separator);
