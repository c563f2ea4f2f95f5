// The counter's rate measured without the program's tick: its advance over the
// kernel's CLOCK_MONOTONIC_RAW (the oscillator's own time, not steered by NTP) across
// a second. The reference the program's calibration is checked against on Linux, and
// on the host of a Wine run. The counter and the clock are read here, not through the
// program's code.
#pragma once

#include "ReferenceComputation.h"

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

// How far the program's calibration may lie from the reference: a loaded machine took
// 0.7 % from one (a stall at a tick edge); a tick running a few percent wrong must
// not pass.
inline constexpr double RateTolerance = 0.01;

// Which of the program's calibrations counts: the highest of a few. A stall between
// the last counter read and the tick read after it makes the divisor grow and the
// rate come out low by the stall's length (on a machine with far more threads than
// cores, a few percent one time in three); the start has no such gap, its counter
// read following the edge and the opening tick read at once. So a calibration errs
// low, hardly ever high, and the highest of a few is the least thrown.
inline constexpr int Calibrations = 4;

} // namespace Reference
