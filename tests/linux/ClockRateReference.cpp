// Prints the clock rate in whole MHz as the Linux build measures it, the median of
// three calibrations, for the Windows build's tests to compare their own with.
#include "ClockRate.h"
#include "CycleCounter.h"
#include "TickCount.h"

#include <algorithm>
#include <array>
#include <cstdio>

int main()
{
    std::array<double, 3> rates{};
    for (double& rate : rates)
        rate = MeasureClockRate(Platform::GetTickCount, ReadCycleCounter);
    std::sort(rates.begin(), rates.end());
    std::printf("%s\n", RateText(rates[1], ".").c_str());
    return 0;
}
