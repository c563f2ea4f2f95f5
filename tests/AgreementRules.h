// When a figure the program shows agrees with the tests' own reference for it: the
// clock rate with the counter's advance over a clock the program does not read, the
// process time with the tests' own runs of the same work, taken in turn with the
// program's. Each rule and its
// tolerance are here once; the unit tests apply them in process, and the window
// scenarios of both systems through reference_figures, which they feed the texts
// read off the window.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Reference {

// A rule's answer after each figure it is given: it wants another one, or it has
// decided.
enum class Verdict { More, Agrees, Disagrees };

// ---- The clock rate ------------------------------------------------------------------

// How far a calibration may lie from the reference and still agree: 100 ppm, a quarter
// of a MHz at 2600 MHz, so that a rate one whole MHz off disagrees on any counter
// slower than 10 GHz. A calibration lies within a few ppm of the reference, beside
// busy programs on its core too (10 ppm the most seen, under Wine), and within 36 ppm
// in the emulated machine, whose first calibration in a process is short by the time
// its loop takes to be translated. A figure read off the window is rounded to whole
// MHz and may lie half a MHz further: the shown figure one MHz off the rounded rate
// then disagrees, unless the rate lies within the tolerance of a half MHz.
inline constexpr double RateTolerancePpm = 100;
inline constexpr double ShownRateRoundingMHz = 0.5;
// How many calibrations a rate is judged on, and how many of them must agree. A
// calibration is thrown only by what the program does: a tick that let a preemption
// end the interval on a stale count put most of them thousands of ppm off beside one
// busy program per core. So all but one must agree; the one allows for a stall of
// the machine's own in the instant between the opening edge and the first count.
inline constexpr int RateCalibrations = 20;
inline constexpr int RateAgreeing = 19;

class RateAgreement {
public:
    // `roundingMHz`: how far the figures given may lie from the rate measured by their
    // rounding alone (ShownRateRoundingMHz for the texts the window shows).
    explicit RateAgreement(double referenceMHz, double roundingMHz = 0)
        : reference_(referenceMHz)
        , rounding_(roundingMHz)
    {
    }

    Verdict Add(double rateMHz)
    {
        rates_.push_back(rateMHz);
        agreeing_ += std::abs(rateMHz - reference_) <= AllowedMHz();
        if (agreeing_ >= RateAgreeing)
            return Verdict::Agrees;
        const int disagreeing = static_cast<int>(rates_.size()) - agreeing_;
        return disagreeing > RateCalibrations - RateAgreeing ? Verdict::Disagrees : Verdict::More;
    }

    // The figures and the reference, for a failure's message.
    std::string Account() const
    {
        std::string rates;
        for (double rate : rates_)
            rates += (rates.empty() ? "" : " ") + Fixed(rate, 3);
        return "the calibrations gave " + rates + " MHz; the counter runs at " + Fixed(reference_, 3)
               + " MHz over the tests' clock; " + std::to_string(RateAgreeing) + " of "
               + std::to_string(RateCalibrations) + " within " + Fixed(AllowedMHz(), 3) + " MHz of it wanted";
    }

private:
    double AllowedMHz() const { return rounding_ + reference_ * RateTolerancePpm * 1e-6; }

    static std::string Fixed(double value, int decimals)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }

    double reference_;
    double rounding_;
    std::vector<double> rates_;
    int agreeing_ = 0;
};

// ---- The process time ----------------------------------------------------------------

// The program's runs of the work, each against a run of the tests' own copy taken
// beside it, one of each at a time: the median of the multiples must lie between
// Lowest and Highest, after Pairs pairs or, where a burst of the system's
// interruptions threw most of those, after a further one, up to MaxPairs.
// The work's length in counter cycles follows the core's clock, which on a machine
// shared with busy programs, and on a virtual machine with the host's load, moves by
// several percent from one moment to the next (by a quarter over minutes): the
// fastest of many runs taken beforehand, against the lowest of a few clicks taken
// later, compared two clocks, and so does the lowest of each side's runs when all of
// one side's fell on the slower clock. A run beside the program's sees the clock the
// program's saw, and the median passes over the pairs that did not, and over a run
// the system interrupted. The program's loop and the tests' copy compile to the same
// instructions (GCC for Linux, mingw-w64 for Windows, the host's GCC for the
// harnesses' helper, which times the work under Wine). Beside three busy programs on
// the same two cores, with the machine's other cores busy or not, the medians lay
// from 0.989 to 1.038 where the test runs the program's work itself, and from 0.989
// to 1.053 where a scenario clicks the program's button, on X11 and under Wine: a
// pass count, or a rate the cycles are divided by, a tenth off either way is outside.
class ProcessTimeAgreement {
public:
    static constexpr double Lowest = 0.95;
    static constexpr double Highest = 1.08;
    // Pairs of runs before the rule may agree: a click of the window's button is one
    // run of the program's. Under busy programs on the same cores one pair in ten or
    // so has a run the system interrupted.
    static constexpr int Pairs = 11;
    static constexpr int MaxPairs = 3 * Pairs;

    // One click's shown microseconds at the shown rate, and the tests' run beside it.
    Verdict Add(double shownMicroseconds, double shownRateMHz, double referenceCycles)
    {
        return AddCycles(shownMicroseconds * shownRateMHz, referenceCycles);
    }

    // One run's counter cycles, as a figure stands for them, and the tests' run
    // beside it.
    Verdict AddCycles(double cycles, double referenceCycles)
    {
        multiples_.push_back(cycles / referenceCycles);
        const int pairs = static_cast<int>(multiples_.size());
        if (pairs < Pairs)
            return Verdict::More;
        if (const double median = Median(); median >= Lowest && median <= Highest)
            return Verdict::Agrees;
        return pairs < MaxPairs ? Verdict::More : Verdict::Disagrees;
    }

    std::string Account() const
    {
        std::string multiples;
        for (double multiple : Sorted()) {
            char text[16];
            std::snprintf(text, sizeof text, "%s%.3f", multiples.empty() ? "" : " ", multiple);
            multiples += text;
        }
        char text[128];
        std::snprintf(text, sizeof text, "; their median %.3f, %.2f to %.2f wanted", multiples_.empty() ? 0.0 : Median(),
                      Lowest, Highest);
        return "the " + std::to_string(multiples_.size())
               + " run(s) of the work took these multiples of the tests' own run beside each: " + multiples + text;
    }

private:
    std::vector<double> Sorted() const
    {
        std::vector<double> sorted = multiples_;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    double Median() const
    {
        const std::vector<double> sorted = Sorted();
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

    std::vector<double> multiples_;
};

// ---- The read-outs' texts ----------------------------------------------------------

// The number a read-out's text shows before its unit ("2445 MHz", "17,3721 microsecs",
// " microsecs"): 0 for none, -1 for what is no number. Read without the C library's
// locale, which the toolkit sets to the user's.
inline double ShownNumber(std::string_view text, std::string_view separator)
{
    std::string number = "0" + std::string(text.substr(0, text.find(' ')));
    if (const std::size_t at = number.find(separator); at != std::string::npos)
        number.replace(at, separator.size(), ".");
    double value = -1.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    return error == std::errc() && end == number.data() + number.size() ? value : -1.0;
}

} // namespace Reference
