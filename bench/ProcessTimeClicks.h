// What both benchmarks (Linux and Wine) make of "process time": the fastest of many
// runs of the timed work, then clicks as the button makes them, back to back and
// each after the event loop has sat idle, as multiples of that fastest run. How the
// idle pause is spent, and how the figures are printed, is each benchmark's own.
#pragma once

#include "ClockRate.h"
#include "TimedComputation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double Max(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

struct ProcessTimeClicks {
    double fastestCycles = INFINITY;
    std::vector<double> warm; // back to back, after a few warm-up runs
    std::vector<double> cold; // each after a pause
};

inline constexpr int FastestOf = 1000;
inline constexpr int WarmUpRuns = 5;
inline constexpr int Clicks = 20;

// `pause` lets caches, the branch predictor and the core's clock drift the way they
// do between a user's clicks.
template <class Pause>
ProcessTimeClicks ClickProcessTime(double referenceMhz, Pause pause)
{
    // One click: the work, then its cycles over the latest rate, as the window does.
    const auto click = [] {
        const double cycles = FixedComputationCycles();
        return static_cast<double>(static_cast<long double>(cycles) / ClockRateMHz);
    };
    ProcessTimeClicks result;
    for (int i = 0; i < FastestOf; ++i)
        result.fastestCycles = std::min(result.fastestCycles, FixedComputationCycles());
    const double fastestUs = result.fastestCycles / referenceMhz;
    for (int i = 0; i < WarmUpRuns; ++i)
        FixedComputationCycles();
    for (int i = 0; i < Clicks; ++i)
        result.warm.push_back(click() / fastestUs);
    for (int i = 0; i < Clicks; ++i) {
        pause();
        result.cold.push_back(click() / fastestUs);
    }
    return result;
}

// "label  median M x, max X x fastest", then every ratio.
inline void PrintRatios(std::FILE* out, const char* label, const std::vector<double>& values)
{
    std::fprintf(out, "  %-50s median %.3f x, max %.3f x fastest\n    ", label, Median(values), Max(values));
    for (double v : values)
        std::fprintf(out, "%.2f ", v);
    std::fprintf(out, "\n");
}
