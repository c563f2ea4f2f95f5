// The counter's rate measured without the program's tick: its advance over the
// kernel's CLOCK_MONOTONIC_RAW (the oscillator's own time, not steered by NTP) across
// a second. The reference the program's calibration is checked against on Linux, and
// on the host of a Wine run. The counter and the clock are read here, not through the
// program's code.
#pragma once

#include "ReadCounter.h"

#include <cstdint>
#include <ctime>

namespace Reference {

inline std::uint64_t RawNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

struct CounterAtTime {
    std::uint64_t counter = 0;
    std::uint64_t nanoseconds = 0;
};

// A counter read bracketed by two clock reads; of several, the one whose clock reads
// lie closest together, so that a preemption between them cannot count.
inline CounterAtTime ReadCounterAtRawTime()
{
    CounterAtTime best;
    std::uint64_t narrowest = UINT64_MAX;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::uint64_t before = RawNanoseconds();
        const std::uint64_t counter = ReadCounter();
        const std::uint64_t after = RawNanoseconds();
        if (after - before < narrowest) {
            narrowest = after - before;
            best = {counter, before + (after - before) / 2};
        }
    }
    return best;
}

// Counter cycles per microsecond over about a second of the raw clock. Its ends are
// exact to a fraction of a microsecond, so a loaded machine cannot move it: the
// sleep between them may run long, which only lengthens the interval.
inline double RawClockRateMHz()
{
    const CounterAtTime start = ReadCounterAtRawTime();
    const timespec second{1, 0};
    nanosleep(&second, nullptr);
    const CounterAtTime end = ReadCounterAtRawTime();
    return static_cast<double>(end.counter - start.counter) * 1000.0
           / static_cast<double>(end.nanoseconds - start.nanoseconds);
}

} // namespace Reference
