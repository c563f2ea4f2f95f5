// What the scenarios check the window's figures against, measured on this machine by
// the tests' own code, printed on one line with the rules the tests apply: the
// counter's rate in MHz over the kernel's raw clock, how far the program's figure may
// lie from it and of how many calibrations it is the highest; the counter cycles of the fixed work, and the factor a shown process time may lie
// from them at the shown rate. Built with the build machine's own compiler also for
// the Windows build, whose program runs on the same processor under Wine.
#include "RawClockRate.h"
#include "ReferenceComputation.h"

#include <cstdio>

int main()
{
    const double rate = Reference::RawClockRateMHz();
    std::printf("%.3f %g %d %.0f %g\n", rate, Reference::RateTolerance, Reference::Calibrations,
                Reference::ComputationCycles(), Reference::ProcessTimeFactor);
    return 0;
}
