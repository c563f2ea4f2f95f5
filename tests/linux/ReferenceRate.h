// The counter's rate over the kernel's CLOCK_MONOTONIC_RAW (the oscillator's own time,
// not steered by NTP): the reference the program's calibration is checked against on
// Linux, and on the host of a Wine run. Read here, not through the program's tick.
#pragma once

#include "CounterRate.h"

#include <cstdint>
#include <ctime>

namespace Reference {

inline std::uint64_t RawNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

inline double ReferenceRateMHz()
{
    return CounterRateMHz(RawNanoseconds);
}

} // namespace Reference
