// The counter's rate over the performance counter (QueryPerformanceCounter, which
// Windows' time service does not steer; Wine's is the host's raw clock): the reference
// the Windows build's calibration is checked against. Read here, not through the
// program's tick.
#pragma once

#include "CounterRate.h"

#include <windows.h>

#include <cstdint>

namespace Reference {

inline std::uint64_t PerformanceCounterNanoseconds()
{
    static const auto frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<long double>(value.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The x87's 64-bit mantissa holds any count and its nanoseconds exactly enough.
    return static_cast<std::uint64_t>(static_cast<long double>(now.QuadPart) * 1e9L / frequency);
}

inline double ReferenceRateMHz()
{
    return CounterRateMHz(PerformanceCounterNanoseconds);
}

} // namespace Reference
