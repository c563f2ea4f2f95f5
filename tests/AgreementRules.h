// When a figure the program shows agrees with the tests' own reference for it: the
// clock rate with the counter's advance over a clock the program does not read, the
// process time with the tests' fastest run of the same work. Each rule and its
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
// one of the whole MHz the window shows. A calibration lies within a few ppm of the
// reference, beside busy programs on its core too, and the window's rounding to whole
// MHz adds at most 0.5 MHz (under 250 ppm at 2000 MHz and more); a tick 0.1 % off
// puts every calibration 1000 ppm away, and the figure shown at least 750 ppm.
inline constexpr double RateTolerancePpm = 500;
// How many calibrations a rate is judged on, and how many of them must agree. A
// calibration is thrown only by what the program does: a tick that let a preemption
// end the interval on a stale count put most of them thousands of ppm off beside one
// busy program per core. So all but one must agree; the one allows for a stall of
// the machine's own in the instant between the opening edge and the first count.
inline constexpr int RateCalibrations = 20;
inline constexpr int RateAgreeing = 19;

class RateAgreement {
public:
    explicit RateAgreement(double referenceMHz)
        : reference_(referenceMHz)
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
    double AllowedMHz() const { return reference_ * RateTolerancePpm * 1e-6; }

    static std::string Fixed(double value, int decimals)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }

    double reference_;
    std::vector<double> rates_;
    int agreeing_ = 0;
};

// ---- The process time ----------------------------------------------------------------

// The lowest of up to Clicks figures (a stall only lengthens a run) must lie between
// Lowest and Highest times the tests' fastest cycles of the work at the shown rate.
// The program's loop and the tests' copy compile to the same instructions (GCC for
// Linux, mingw-w64 for Windows, the host's GCC for the harnesses' helper, which times
// the work under Wine); their fastest runs lay within 0.6 % of each other, and the
// lowest of five clicks, each after the event loop sat idle, within 3 % above the
// tests' fastest on a loaded machine. A divisor or a pass count off by a fifth,
// either way, is far outside.
class ProcessTimeAgreement {
public:
    static constexpr double Lowest = 0.95;
    static constexpr double Highest = 1.10;
    static constexpr int Clicks = 5;

    explicit ProcessTimeAgreement(double referenceCycles)
        : referenceCycles_(referenceCycles)
    {
    }

    // One click's shown microseconds at the shown rate.
    Verdict Add(double shownMicroseconds, double shownRateMHz)
    {
        return AddCycles(shownMicroseconds * shownRateMHz);
    }

    // One run's counter cycles, as a figure stands for them. Too few cannot come right
    // with more runs; too many may, up to Clicks.
    Verdict AddCycles(double cycles)
    {
        ++clicks_;
        lowestCycles_ = std::min(lowestCycles_, cycles);
        const double multiple = lowestCycles_ / referenceCycles_;
        if (multiple < Lowest)
            return Verdict::Disagrees;
        if (multiple <= Highest)
            return Verdict::Agrees;
        return clicks_ < Clicks ? Verdict::More : Verdict::Disagrees;
    }

    std::string Account() const
    {
        char text[256];
        std::snprintf(text, sizeof text,
                      "the lowest of %d run(s) of the work took %.0f cycles, %.3f times the tests' own fastest run "
                      "(%.0f cycles); %.2f to %.2f times wanted",
                      clicks_, lowestCycles_, lowestCycles_ / referenceCycles_, referenceCycles_, Lowest, Highest);
        return text;
    }

private:
    double referenceCycles_;
    double lowestCycles_ = INFINITY;
    int clicks_ = 0;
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
