// Today's tick beside the former one (FormerTick.h), calibrated in turns in one run
// beside whatever busy programs the caller started on the same cores: the median error
// and the calibrations that show a wrong whole MHz, with the machine's stall share
// meanwhile. Each benchmark (Linux, Wine) prints one line of that table per run.
#pragma once

#include "ClockRate.h"
#include "CycleCounter.h"
#include "FormerTick.h"
#include "ProcessTimeClicks.h"
#include "StallProbe.h"
#include "TickCount.h"

#include <cmath>
#include <cstdio>
#include <vector>

// Calibrations per tick and load.
inline constexpr int ComparedCalibrations = 20;
// More than this far off, the whole MHz shown may be wrong.
inline constexpr double WrongFigurePpm = 500;
// Time probed for stalls after each pair of calibrations.
inline constexpr double ComparisonProbeUs = 100000;

// `pause` comes before each calibration, as the window's wait for a click does.
template <class Pause>
void CompareTicks(std::FILE* out, const char* system, const char* load, double referenceMhz, Pause pause)
{
    std::vector<double> former, today;
    Stalls stalls;
    const auto calibrate = [&](auto tick, std::vector<double>& errors) {
        pause();
        errors.push_back((MeasureClockRate(tick, ReadCycleCounter) / referenceMhz - 1) * 1e6);
    };
    for (int i = 0; i < ComparedCalibrations; ++i) {
        // In turns, each tick first every other time, so that neither meets the
        // machine's changes more than the other.
        if (i % 2 == 0) {
            calibrate(FormerTickCount, former);
            calibrate(Platform::GetTickCount, today);
        } else {
            calibrate(Platform::GetTickCount, today);
            calibrate(FormerTickCount, former);
        }
        stalls.Add(ProbeStalls(referenceMhz, ComparisonProbeUs));
    }
    const auto wrong = [](const std::vector<double>& errors) {
        int count = 0;
        for (double error : errors)
            count += std::fabs(error) > WrongFigurePpm;
        return count;
    };
    std::fprintf(out, "  %-6s %-24s %+10.1f  %5d/%-8d %+10.1f  %5d/%-8d %5.1f %%\n", system, load, Median(former),
                 wrong(former), ComparedCalibrations, Median(today), wrong(today), ComparedCalibrations,
                 stalls.SharePercent());
    std::fflush(out);
}
