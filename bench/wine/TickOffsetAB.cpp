// Experiment: does the host clock offset of the Windows tick make the calibration
// under Wine better? Alternates, in one process, calibrations with the tick's edges
// half a millisecond from the host's timer interrupts (the offset, read afresh before
// each calibration), with no offset (edges where the raw clock puts them), and with
// the edges on the interrupts (the worst phase no offset can have), and probes the
// machine's stalls between rounds.
//
//     tick_offset_ab OUTPUT REFERENCE_MHZ ROUNDS

#include "ClockRate.h"
#include "CycleCounter.h"
#include "ProcessTimeClicks.h"
#include "StallProbe.h"
#include "TickCount.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <x86intrin.h>

void ChooseTickEdgesForExperiment(int mode);

namespace {

constexpr double ProbeUs = 250000;

double Milliseconds()
{
    LARGE_INTEGER f, now;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1e3 / static_cast<double>(f.QuadPart);
}

// The host's CLOCK_MONOTONIC, for the phase report only.
std::int64_t HostMonotonic()
{
    struct {
        std::int64_t s, ns;
    } now = {};
    long result = 228;
    asm volatile("syscall" : "+a"(result) : "D"(1L), "S"(&now) : "rcx", "r11", "memory");
    return now.s * 1000000000 + now.ns;
}

const char* const ArmNames[] = {"none", "offset", "on-irq"};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    FILE* out = std::fopen(argv[1], "w");
    const double reference = std::strtod(argv[2], nullptr);
    const int rounds = std::atoi(argv[3]);
    const int order[] = {1, 0, 2};

    std::vector<double> errors[3];
    Stalls stalls;
    const double qpcStart = Milliseconds();
    const unsigned long long tscStart = __rdtsc();
    std::fprintf(out, "round arm      err ppm  block ms  raw-edge phase to mono ms\n");
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 3; ++k) {
            const int arm = order[(round + k) % 3];
            ChooseTickEdgesForExperiment(0);
            const std::int64_t raw = HostMonotonic() - static_cast<std::int64_t>(Platform::MonotonicNanoseconds());
            // Where the edges of the tick without offset fall in the host's millisecond.
            const double phase = static_cast<double>(((raw + 500000) % 1000000 + 1000000) % 1000000) / 1e6;
            ChooseTickEdgesForExperiment(arm);
            const double before = Milliseconds();
            const double mhz = MeasureClockRate(Platform::GetTickCount, ReadCycleCounter);
            const double after = Milliseconds();
            const double ppm = (mhz / reference - 1) * 1e6;
            errors[arm].push_back(ppm);
            std::fprintf(out, "%5d %-7s %+9.3f %9.3f %8.3f\n", round, ArmNames[arm], ppm, after - before,
                         phase);
        }
        stalls.Add(ProbeStalls(reference, ProbeUs));
    }
    const double wholeRunMhz = static_cast<double>(__rdtsc() - tscStart) / ((Milliseconds() - qpcStart) * 1e3);

    std::fprintf(out, "\nreference %.6f MHz; counter against the performance counter over the whole run %.6f MHz "
                      "(%+.3f ppm)\n",
                 reference, wholeRunMhz, (wholeRunMhz / reference - 1) * 1e6);
    std::fprintf(out, "stalls: %.3f %% of %.1f s probed in gaps > %.0f us (%ld gaps, longest %.0f us); "
                      "edge hit chance %.5f\n",
                 stalls.SharePercent(), stalls.probedUs / 1e6, StallThresholdUs, stalls.gaps, stalls.longestUs,
                 stalls.EdgeHitChance());
    std::fprintf(out, "%-8s %5s %10s %12s %12s %12s %10s\n", "arm", "runs", "> 10 ppm", "median |ppm|", "worst ppm",
                 "mean ppm", "predicted");
    for (int arm : {1, 0, 2}) {
        std::vector<double> abs;
        double worst = 0, sum = 0;
        int bad = 0;
        for (double e : errors[arm]) {
            abs.push_back(std::fabs(e));
            if (std::fabs(e) > std::fabs(worst))
                worst = e;
            sum += e;
            bad += std::fabs(e) > BadRunPpm;
        }
        const int n = static_cast<int>(abs.size());
        std::fprintf(out, "%-8s %5d %10d %12.3f %+12.3f %+12.3f %10.1f\n", ArmNames[arm], n, bad, Median(abs), worst,
                     sum / n, stalls.PredictedBadRuns(n));
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
