// The tests' own timing of the work behind "process time": their own copy of the
// 1000 passes of the square-root iteration for 1000, between two counter reads of
// their own, one run at a time. The program's figure is checked against runs of
// this taken in turn with the program's (AgreementRules.h), so it shares no code
// with the program; built for Linux, for Windows and for the harnesses' host helper
// alike.
#pragma once

#include "ReadCounter.h"

#include <cstdint>

namespace Reference {

inline constexpr int ComputationPasses = 1000;

// Counter cycles of one run.
inline double ComputationRunCycles()
{
    // Values in memory and a divisor the optimiser cannot see, so that every pass
    // keeps its two divisions and two stores, as the work is written.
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
    return static_cast<double>(end - start);
}

} // namespace Reference
