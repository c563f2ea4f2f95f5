#include "TickCount.h"

#include <windows.h>

#include <cstdint>

namespace {

constexpr std::uint64_t NanosecondsPerSecond = 1000000000;

} // namespace

// The performance counter rather than ::GetTickCount. The calibration's error is how
// far its two tick edges lie from the true millisecond boundaries, over 500 ms.
// ::GetTickCount advances with the system timer, in steps of 10 to 16 ms whose edges
// wander by a good part of a step (under Wine by more than 100 ms at times); the
// performance counter is exact to well under a microsecond, so the tick's edges are
// sharp and the rate comes out within a fraction of a ppm. No time service steers it
// (Windows' time service steers the system time, not this counter), so it serves as
// both of the tick's clocks.
std::uint64_t Platform::RateClockNanoseconds()
{
    static const std::uint64_t frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<std::uint64_t>(value.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const auto counts = static_cast<std::uint64_t>(now.QuadPart);
    return counts / frequency * NanosecondsPerSecond + counts % frequency * NanosecondsPerSecond / frequency;
}

std::uint64_t Platform::TimerClockNanoseconds()
{
    return RateClockNanoseconds();
}
