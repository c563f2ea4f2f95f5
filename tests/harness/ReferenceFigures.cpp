// What the scenarios check the window's figures against, measured on this machine by
// the tests' own code and printed on one line with the margins the tests allow: the
// counter's rate in MHz over the kernel's raw clock and how many MHz a calibration
// may lie from it, the counter cycles of the fixed work and the factor a shown
// process time may lie from them at the shown rate. Built with the
// build machine's own compiler also for the Windows build, whose program runs on the
// same processor under Wine.
#include "RawClockRate.h"
#include "ReferenceComputation.h"

#include <cstdio>

int main()
{
    const double rate = Reference::RawClockRateMHz();
    std::printf("%.3f %.3f %.0f %g\n", rate, rate * Reference::RateTolerance, Reference::ComputationCycles(),
                Reference::ProcessTimeFactor);
    return 0;
}
