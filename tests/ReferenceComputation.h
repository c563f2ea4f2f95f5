// The tests' own timing of the work behind "process time": their own copy of the
// 1000 passes of the square-root iteration for 1000, between two counter reads of
// their own, the fastest of several runs. The program's figure is checked against
// this, so it shares no code with the program; built for Linux, for Windows and for
// the harnesses' host helper alike.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace Reference {

inline std::uint64_t ReadCounter()
{
    std::uint32_t lo;
    std::uint32_t hi;
    asm volatile("rdtsc" : "=a"(lo), "=d"(hi) : : "memory");
    return static_cast<std::uint64_t>(hi) << 32 | lo;
}

inline constexpr int ComputationPasses = 1000;
inline constexpr int ComputationRuns = 50;

// Counter cycles of the fastest run: a run the system interrupted, or one with cold
// caches, only ever takes longer.
inline double ComputationCycles()
{
    double fastest = std::numeric_limits<double>::max();
    for (int run = 0; run < ComputationRuns; ++run) {
        // Values in memory and a divisor the optimiser cannot see, so that every
        // pass keeps its two divisions and two stores, as the work is written.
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
        fastest = std::min(fastest, static_cast<double>(end - start));
    }
    return fastest;
}

// How far the shown process time may lie from the tests' own cycles divided by the
// shown rate, either way: two builds of the same loop on one processor, one of them
// timed once. A rate off by orders of magnitude, or a loop not timed, is far beyond.
inline constexpr double ProcessTimeFactor = 2.0;

inline bool WithinProcessTimeFactor(double shownMicroseconds, double expectedMicroseconds)
{
    return shownMicroseconds * ProcessTimeFactor >= expectedMicroseconds
           && shownMicroseconds <= expectedMicroseconds * ProcessTimeFactor;
}

// The number a process-time text shows, in microseconds; 0 for none ("" before the
// unit). Read without the C library's locale, which the toolkit sets to the user's.
inline double ShownMicroseconds(std::string_view text, std::string_view separator)
{
    std::string number = "0" + std::string(text.substr(0, text.find(' ')));
    if (const std::size_t at = number.find(separator); at != std::string::npos)
        number.replace(at, separator.size(), ".");
    double value = -1.0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

} // namespace Reference
