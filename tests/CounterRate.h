// The counter's rate measured without the program's tick: its advance over a clock
// the tests read themselves, across a second. Each system's ReferenceRate.h names the
// clock (tests/linux, tests/wine); the reads here go through none of the program's code.
#pragma once

#include "ReadCounter.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace Reference {

struct CounterAtTime {
    std::uint64_t counter = 0;
    std::uint64_t nanoseconds = 0;
};

// A counter read bracketed by two clock reads; of several, the one whose clock reads
// lie closest together, so that a preemption between them cannot count.
template <class Clock>
CounterAtTime ReadCounterAt(Clock nanoseconds)
{
    CounterAtTime best;
    std::uint64_t narrowest = UINT64_MAX;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::uint64_t before = nanoseconds();
        const std::uint64_t counter = ReadCounter();
        const std::uint64_t after = nanoseconds();
        if (after - before < narrowest) {
            narrowest = after - before;
            best = {counter, before + (after - before) / 2};
        }
    }
    return best;
}

// Counter cycles per microsecond over about a second of the clock. Its ends are exact
// to a fraction of a microsecond, so a loaded machine cannot move it: the sleep
// between them may run long, which only lengthens the interval.
template <class Clock>
double CounterRateMHz(Clock nanoseconds)
{
    const CounterAtTime start = ReadCounterAt(nanoseconds);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const CounterAtTime end = ReadCounterAt(nanoseconds);
    return static_cast<double>(end.counter - start.counter) * 1000.0
           / static_cast<double>(end.nanoseconds - start.nanoseconds);
}

} // namespace Reference
