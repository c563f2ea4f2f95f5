// The tests' own timing of the work behind "process time": their own copy of the
// 1000 passes of the square-root iteration for 1000, between two counter reads of
// their own, the fastest of several runs. The program's figure is checked against
// this, so it shares no code with the program; built for Linux, for Windows and for
// the harnesses' host helper alike.
#pragma once

#include "ReadCounter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Reference {

inline constexpr int ComputationPasses = 1000;
// A thousand runs take about ten milliseconds; on a loaded machine the fastest of
// fifty still lay up to 5 % above the fastest of a thousand.
inline constexpr int ComputationRuns = 1000;
// Counter cycles of the fastest run: a run the system interrupted, or one with cold
// caches, only ever takes longer.
inline double ComputationCycles()
{
    double fastest = std::numeric_limits<double>::max();
    for (int run = 0; run < ComputationRuns; ++run) {
        // Values in memory and a divisor the optimiser cannot see, so that every
        // pass keeps its two divisions and two stores, as the work is written.
        double two = 2.0;
        asm("" : "+x"(two));
        const std::uint64_t start = ReadCounter();
        volatile double estimate = 1000.0;
        volatile double quotient = 1.0;
        for (int pass = 0; pass < ComputationPasses; ++pass) {
            estimate = (estimate + quotient) / two;
            quotient = 1000.0 / estimate;
        }
        const std::uint64_t end = ReadCounter();
        fastest = std::min(fastest, static_cast<double>(end - start));
    }
    return fastest;
}

} // namespace Reference
