// The tick as the program had it before it noticed absences and ran at an unsteered
// clock's rate: the timer clock's milliseconds, edges half a millisecond off its whole
// ones. Kept here only, for the benchmark to calibrate with beside today's tick.
#pragma once

#include "TickCount.h"

#include <cstdint>

inline std::uint32_t FormerTickCount()
{
    constexpr std::uint64_t nanosecondsPerMillisecond = 1000000;
    return static_cast<std::uint32_t>((Platform::TimerClockNanoseconds() + nanosecondsPerMillisecond / 2)
                                      / nanosecondsPerMillisecond);
}
