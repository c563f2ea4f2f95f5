#include "TimedComputation.h"

#include "CycleCounter.h"
#include "NumberText.h"

namespace {
constexpr int Passes = 1000;
}

double FixedComputationCycles()
{
    // The work is what gets measured, so no build may fold, shorten or reorder it:
    // the two values live in memory (volatile), and the halving divides by a value
    // the optimiser cannot see, so it stays a division rather than a multiply by 0.5.
    double two = 2.0;
    asm("" : "+x"(two));

    CycleCount start;
    CycleCount end;
    ReadCycleCounter(start);
    volatile double estimate = 1000.0;
    volatile double quotient = 1.0;
    for (int pass = 0; pass < Passes; ++pass) {
        estimate = (estimate + quotient) / two;
        quotient = 1000.0 / estimate;
    }
    ReadCycleCounter(end);

    SubtractCycles(end, start);
    return CyclesToFloat(end);
}

std::string ProcessTimeText(double cycles, double rateMHz, std::string_view separator)
{
    const long double microseconds = static_cast<long double>(cycles) / rateMHz;
    return FormatNumber(microseconds, 4, separator) + " microsecs";
}
