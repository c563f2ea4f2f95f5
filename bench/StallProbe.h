// How much of the time this machine takes the processor away from a thread that
// wants it all: a thread spins reading the cycle counter, and every gap between two
// reads longer than a calibration can afford is a stall. Both benchmarks (Linux and
// Wine) print it beside their calibrations, with the bad runs the stalls would make
// of a tick blind to them (as the former tick was): today's tick notices a stall and
// ends the calibration on the next edge, so a bad run seen is the program's.
#pragma once

#include "ClockRate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <x86intrin.h>

// A calibration more than this far off counts as a bad run.
inline constexpr double BadRunPpm = 10;
// The time a calibration may lose at one tick edge and still be within BadRunPpm:
// BadRunPpm of its CalibrationMilliseconds, 5 us. A shorter gap cannot make a bad run.
inline constexpr double StallThresholdUs = BadRunPpm * 1e-6 * CalibrationMilliseconds * 1000;

struct Stalls {
    double probedUs = 0;   // time spent probing
    double stalledUs = 0;  // time in gaps over StallThresholdUs
    double excessUs = 0;   // the part of those gaps beyond their first StallThresholdUs
    long gaps = 0;
    double longestUs = 0;

    // Share of the time in gaps over the threshold, in percent.
    double SharePercent() const { return probedUs > 0 ? 100 * stalledUs / probedUs : 0; }

    // The chance that one tick edge costs a calibration more than StallThresholdUs.
    // An edge falling into a gap costs the calibration the part of the gap on one side
    // of it (the counter is read late after the opening edge, or early before the
    // closing one), so it costs more than the threshold where it falls more than the
    // threshold from that side: on a stretch of each gap as long as the gap less the
    // threshold. With the edges at random phases to the gaps, the chance is the
    // share of the time those stretches make up.
    double EdgeHitChance() const { return probedUs > 0 ? excessUs / probedUs : 0; }

    // Runs expected to be more than BadRunPpm off: each calibration has two edges, the
    // opening and the closing one, and is hit if either is.
    double PredictedBadRuns(int runs) const
    {
        const double miss = 1 - EdgeHitChance();
        return runs * (1 - miss * miss);
    }

    void Add(const Stalls& other)
    {
        probedUs += other.probedUs;
        stalledUs += other.stalledUs;
        excessUs += other.excessUs;
        gaps += other.gaps;
        longestUs = std::max(longestUs, other.longestUs);
    }
};

// Spins for `microseconds`, reading the counter, whose rate is `counterMhz`.
inline Stalls ProbeStalls(double counterMhz, double microseconds)
{
    const auto threshold = static_cast<std::uint64_t>(StallThresholdUs * counterMhz);
    const auto length = static_cast<std::uint64_t>(microseconds * counterMhz);
    Stalls stalls;
    std::uint64_t stalled = 0, excess = 0, longest = 0;
    const std::uint64_t start = __rdtsc();
    std::uint64_t last = start;
    while (last - start < length) {
        const std::uint64_t now = __rdtsc();
        const std::uint64_t gap = now - last;
        if (gap > threshold) {
            stalled += gap;
            excess += gap - threshold;
            longest = std::max(longest, gap);
            ++stalls.gaps;
        }
        last = now;
    }
    stalls.probedUs = static_cast<double>(last - start) / counterMhz;
    stalls.stalledUs = static_cast<double>(stalled) / counterMhz;
    stalls.excessUs = static_cast<double>(excess) / counterMhz;
    stalls.longestUs = static_cast<double>(longest) / counterMhz;
    return stalls;
}

// Time probed after each calibration of a benchmark's group, so that the share is the
// machine's during the calibrations, at a fraction of their own time.
inline constexpr double ProbeUsPerCalibration = 250000;

// Whether `bad` runs are more than the machine's stalls account for: more than the
// prediction by over two of its standard deviations (the hits are rare and
// independent, so their count is near enough a Poisson one) and at least one run.
inline bool MoreThanTheMachineExplains(int bad, double predicted)
{
    return bad > predicted + 2 * std::sqrt(predicted) + 1;
}

// One line for a group of `runs` calibrations of which `bad` were more than
// BadRunPpm off: the stall figures, the runs they predict, the runs seen.
inline void PrintStalls(std::FILE* out, const char* group, const Stalls& stalls, int runs, int bad)
{
    const double predicted = stalls.PredictedBadRuns(runs);
    std::fprintf(out,
                 "  %-9s stalled %.3f %% of %.1f s in %ld gaps over %.0f us (longest %.0f us): predicted %.1f of %d "
                 "runs > %.0f ppm off, seen %d: %s\n",
                 group, stalls.SharePercent(), stalls.probedUs / 1e6, stalls.gaps, StallThresholdUs,
                 stalls.longestUs, predicted, runs, BadRunPpm, bad,
                 MoreThanTheMachineExplains(bad, predicted) ? "MORE than the machine explains" : "the machine's");
}

// How the prediction is made, printed once under the figures.
inline void PrintStallRule(std::FILE* out)
{
    std::fprintf(out,
                 "  Stalls: a thread spinning on the counter for %.0f ms after each calibration; a gap between two\n"
                 "  reads over %.0f us (%.0f ppm of %u ms) is a stall. A tick edge that falls into a stall costs the\n"
                 "  calibration the part of the stall on one side of it, so more than %.0f us on a stretch of each\n"
                 "  stall %.0f us shorter than it. With p the share of the time in those stretches, a calibration's\n"
                 "  two edges at random phases give runs x (1 - (1 - p)^2) runs predicted > %.0f ppm off for a tick\n"
                 "  blind to the stalls. More seen than the prediction plus twice its square root plus one is more\n"
                 "  than the machine explains; today's tick notices the stalls, and should show none.\n",
                 ProbeUsPerCalibration / 1000, StallThresholdUs, BadRunPpm, CalibrationMilliseconds, StallThresholdUs,
                 StallThresholdUs, BadRunPpm);
}
