// The fixed floating-point work behind "process time": 1000 passes of the square-root
// iteration for 1000, timed with the cycle counter, and the text its duration is
// shown with. The clock rate to convert cycles with comes from the caller.
#pragma once

#include <string>
#include <string_view>

// Counter cycles taken by one run of the work, counter reads included.
double FixedComputationCycles();

// cycles / rateMHz in microseconds, up to four decimals, followed by " microsecs".
// A zero rate is not guarded: with the division trap enabled it faults.
std::string ProcessTimeText(double cycles, double rateMHz, std::string_view separator);
