// The program's two measurements as the Windows build takes them, run under Wine by
// scripts/bench: the clock-rate calibration against a reference rate the caller found
// on the host, and the timed computation against its fastest run. The figures and a
// verdict per goal go to a file; Wine's own streams are no place to read them from.
//
//     wine_bench OUTPUT REFERENCE_MHZ
//     wine_bench OUTPUT REFERENCE_MHZ --compare-ticks LOAD
//         only the line of today's tick beside the former one, beside the busy
//         programs scripts/bench started (LOAD says which)
//
// Exit code 0 once the file is written, 2 on bad arguments, 1 if it cannot be written.

#include "ClockRate.h"
#include "CycleCounter.h"
#include "ProcessTimeClicks.h"
#include "StallProbe.h"
#include "TickComparison.h"
#include "TickCount.h"
#include "TimedComputation.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int CalibrationsPerGroup = 20;
constexpr DWORD ColdPauseMs = 50;
constexpr DWORD SpinnerSettleMs = 100;

constexpr double GoalMedianPpm = 1;
constexpr double GoalBlockMs = 502;
constexpr double GoalWarmRatio = 1.25;

constexpr int BadArguments = 2;
constexpr int CannotWrite = 1;

double Milliseconds()
{
    static const double frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1e3 / frequency;
}

const char* Verdict(bool met)
{
    return met ? "PASS" : "MISS";
}

struct Calibration {
    double mhz;
    double errorPpm;
    double blockedMs;
    std::string text;
};

// The group's calibrations, each followed by a probe of the machine's stalls.
std::vector<Calibration> Calibrate(double referenceMhz, Stalls& stalls)
{
    std::vector<Calibration> runs;
    for (int i = 0; i < CalibrationsPerGroup; ++i) {
        const double before = Milliseconds();
        ClockRateMHz = MeasureClockRate(Platform::GetTickCount, ReadCycleCounter);
        const double after = Milliseconds();
        runs.push_back({ClockRateMHz, (ClockRateMHz / referenceMhz - 1) * 1e6, after - before,
                        RateText(ClockRateMHz, ".")});
        stalls.Add(ProbeStalls(referenceMhz, ProbeUsPerCalibration));
    }
    return runs;
}

} // namespace

int main(int argc, char** argv)
{
    char* end = nullptr;
    const bool compare = argc == 5 && std::string(argv[3]) == "--compare-ticks";
    const double reference = argc == 3 || compare ? std::strtod(argv[2], &end) : 0;
    if (!(argc == 3 || compare) || end == argv[2] || *end != '\0' || !(reference > 0)) {
        std::fprintf(stderr, "usage: wine_bench OUTPUT REFERENCE_MHZ [--compare-ticks LOAD]\n");
        return BadArguments;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out)
        return CannotWrite;
    if (compare) {
        CompareTicks(out, "Wine", argv[4], reference, [] { Sleep(ColdPauseMs); });
        return std::fclose(out) == 0 ? 0 : CannotWrite;
    }

    // The calibrations, idle and with another core spinning, as on Linux.
    Stalls idleStalls, busyStalls;
    const std::vector<Calibration> idle = Calibrate(reference, idleStalls);
    std::atomic<bool> stop{false};
    std::thread spinner([&stop] {
        while (!stop.load(std::memory_order_relaxed)) {
        }
    });
    Sleep(SpinnerSettleMs);
    const std::vector<Calibration> busy = Calibrate(reference, busyStalls);
    stop = true;
    spinner.join();

    std::vector<Calibration> all = idle;
    all.insert(all.end(), busy.begin(), busy.end());
    const std::string referenceText = RateText(reference, ".");
    std::vector<double> ppm, ms;
    int matches = 0;
    int bad[2] = {0, 0}; // idle, spinning
    std::fprintf(out, "Calibration under Wine: MeasureClockRate(GetTickCount, ReadCycleCounter) vs %.6f MHz\n",
                 reference);
    std::fprintf(out, " run  %-8s %12s %9s %8s %9s\n", "group", "rate MHz", "err ppm", "block ms", "shows");
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Calibration& run = all[i];
        const bool isIdle = i < idle.size();
        std::fprintf(out, " %3zu  %-8s %12.6f %+9.3f %8.3f %9s\n", i + 1, isIdle ? "idle" : "spinning", run.mhz,
                     run.errorPpm, run.blockedMs, run.text.c_str());
        ppm.push_back(std::fabs(run.errorPpm));
        ms.push_back(run.blockedMs);
        matches += run.text == referenceText;
        bad[isIdle ? 0 : 1] += std::fabs(run.errorPpm) > BadRunPpm;
    }
    const int total = static_cast<int>(all.size());
    std::fprintf(out, "  median |error| %.3f ppm, worst %.3f ppm; blocked ms median %.3f, max %.3f\n", Median(ppm),
                 Max(ppm), Median(ms), Max(ms));
    PrintStalls(out, "idle", idleStalls, CalibrationsPerGroup, bad[0]);
    PrintStalls(out, "spinning", busyStalls, CalibrationsPerGroup, bad[1]);
    PrintStallRule(out);
    std::fprintf(out, "\n");
    Stalls allStalls = idleStalls;
    allStalls.Add(busyStalls);
    const double predicted = allStalls.PredictedBadRuns(total);

    const ProcessTimeClicks clicks = ClickProcessTime(reference, [] { Sleep(ColdPauseMs); });
    const double fastestCycles = clicks.fastestCycles;
    const std::vector<double>& warm = clicks.warm;
    const std::vector<double>& cold = clicks.cold;

    std::fprintf(out, "Process time under Wine: FixedComputationCycles() / ClockRateMHz (%.6f MHz)\n", ClockRateMHz);
    std::fprintf(out, "  fastest of %d runs: %.0f cycles = %s\n", FastestOf, fastestCycles,
                 ProcessTimeText(fastestCycles, reference, ".").c_str());
    PrintRatios(out, "warm: 20 clicks back to back after 5 warm-up runs", warm);
    PrintRatios(out, "cold: 20 clicks, each after a 50 ms sleep", cold);

    std::fprintf(out, "\nGoals under Wine\n");
    std::fprintf(out, "  %s  calibration: median |error| %.3f ppm <= %.0f ppm (worst %.3f ppm, reported)\n",
                 Verdict(Median(ppm) <= GoalMedianPpm), Median(ppm), GoalMedianPpm, Max(ppm));
    std::fprintf(out, "  %s  runs > %.0f ppm: %d seen, %.1f predicted by the machine's stalls (%.3f %% of the time)\n",
                 Verdict(!MoreThanTheMachineExplains(bad[0] + bad[1], predicted)), BadRunPpm, bad[0] + bad[1],
                 predicted, allStalls.SharePercent());
    std::fprintf(out, "  %s  shows \"%s\" in %d of %d calibrations\n", Verdict(matches == total),
                 referenceText.c_str(), matches, total);
    std::fprintf(out, "  %s  longest calibration block %.3f ms <= %.0f ms\n", Verdict(Max(ms) <= GoalBlockMs), Max(ms),
                 GoalBlockMs);
    std::fprintf(out, "  %s  warm process time: median %.3f x fastest <= %.2f (max %.3f x)\n",
                 Verdict(Median(warm) <= GoalWarmRatio), Median(warm), GoalWarmRatio, Max(warm));
    return std::fclose(out) == 0 ? 0 : CannotWrite;
}
