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

// How far a calibration may lie from the reference and still agree: 500 ppm, about
// one of the whole MHz the window shows. An undisturbed calibration lies within a
// few ppm of the reference, and the window's rounding to whole MHz adds at most
// 0.5 MHz (under 250 ppm at 2000 MHz and more); a tick 0.1 % off puts every
// calibration 1000 ppm away, and the figure shown at least 750 ppm.
inline constexpr double RateTolerancePpm = 500;
// How close two calibrations must lie to each other to count as a repeat: undisturbed
// calibrations repeat to a few ppm, and a figure in whole MHz the same figure. A
// thread that loses the processor across a tick edge throws that one calibration:
// low by the whole stall when it was taken off between a counter read and the tick
// read after it, high by up to two parts in a thousand, spread evenly, when it comes
// back part of a millisecond after the closing edge. A wrong tick throws every
// calibration by the same factor. So the rate agrees when two calibrations repeat each
// other within the tolerance: a stall's chance seldom lands two in the same place.
inline constexpr double RateRepeatPpm = 50;
// How many calibrations it takes at most before a rate disagrees. Where a thread may
// have real-time scheduling, nine calibrations in ten were undisturbed with twice as
// many spinning threads as cores; without it, on that machine, three in a hundred.
inline constexpr int RateCalibrations = 20;

class RateAgreement {
public:
    explicit RateAgreement(double referenceMHz)
        : reference_(referenceMHz)
    {
    }

    Verdict Add(double rateMHz)
    {
        const auto repeats = [&](double earlier) {
            return std::abs(earlier - rateMHz) <= reference_ * RateRepeatPpm * 1e-6;
        };
        rates_.push_back(rateMHz);
        if (std::abs(rateMHz - reference_) <= AllowedMHz()) {
            if (std::any_of(agreeing_.begin(), agreeing_.end(), repeats))
                return Verdict::Agrees;
            agreeing_.push_back(rateMHz);
        }
        return static_cast<int>(rates_.size()) < RateCalibrations ? Verdict::More : Verdict::Disagrees;
    }

    // The figures and the reference, for a failure's message.
    std::string Account() const
    {
        std::string rates;
        for (double rate : rates_)
            rates += (rates.empty() ? "" : " ") + Fixed(rate, 3);
        return "the calibrations gave " + rates + " MHz; the counter runs at " + Fixed(reference_, 3)
               + " MHz over the tests' clock; two within " + Fixed(AllowedMHz(), 3) + " MHz of it and "
               + Fixed(reference_ * RateRepeatPpm * 1e-6, 3) + " MHz of each other wanted";
    }

private:
    double AllowedMHz() const { return reference_ * RateTolerancePpm * 1e-6; }

    static std::string Fixed(double value, int decimals)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }

    double reference_;
    std::vector<double> rates_;
    std::vector<double> agreeing_;
};

// ---- The process time ----------------------------------------------------------------

// The program's runs of the work against runs of the tests' own copy taken in turn
// with them, one of each at a time: the lowest of the program's must lie between
// Lowest and Highest times the lowest of the tests' (a stall only lengthens a run).
// The work's length in counter cycles follows the core's momentary clock, which on
// a machine shared with busy programs, and on a virtual machine with the host's
// load, moves by several percent between moments a few milliseconds apart and far
// more over minutes; and the first run after the thread slept is slower than those
// after it. The fastest of many runs taken beforehand, against the lowest of a few
// clicks taken later, compared two clocks. Runs taken in turn see the same clock and
// the same surroundings. The program's loop and the tests' copy compile to the same
// instructions (GCC for Linux, mingw-w64 for Windows, the host's GCC for the
// harnesses' helper, which times the work under Wine).
class ProcessTimeAgreement {
public:
    static constexpr double Lowest = 0.95;
    static constexpr double Highest = 1.10;
    // Pairs of runs before the rule decides: a click of the window's button is one
    // run of the program's.
    static constexpr int Pairs = 10;

    // One click's shown microseconds at the shown rate, and the tests' run beside it.
    Verdict Add(double shownMicroseconds, double shownRateMHz, double referenceCycles)
    {
        return AddCycles(shownMicroseconds * shownRateMHz, referenceCycles);
    }

    // One run's counter cycles, as a figure stands for them, and the tests' run
    // beside it.
    Verdict AddCycles(double cycles, double referenceCycles)
    {
        ++pairs_;
        lowestCycles_ = std::min(lowestCycles_, cycles);
        lowestReference_ = std::min(lowestReference_, referenceCycles);
        if (pairs_ < Pairs)
            return Verdict::More;
        const double multiple = lowestCycles_ / lowestReference_;
        return multiple >= Lowest && multiple <= Highest ? Verdict::Agrees : Verdict::Disagrees;
    }

    std::string Account() const
    {
        char text[320];
        std::snprintf(text, sizeof text,
                      "the lowest of %d run(s) of the work took %.0f cycles, %.3f times the lowest of the tests' "
                      "own runs taken in turn with them (%.0f cycles); %.2f to %.2f times wanted",
                      pairs_, lowestCycles_, lowestCycles_ / lowestReference_, lowestReference_, Lowest, Highest);
        return text;
    }

private:
    double lowestCycles_ = INFINITY;
    double lowestReference_ = INFINITY;
    int pairs_ = 0;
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
