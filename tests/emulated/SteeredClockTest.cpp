// The clock rate under a time service, in the emulated machine, where a test may steer
// the kernel's clock: a frequency correction as systemd-timesyncd makes and a tick
// length as chrony makes while it corrects an offset. The program's calibration must
// not follow them: its figure is checked against the counter's advance over the
// kernel's raw clock, which no correction reaches.
#include "ClockRate.h"
#include "CycleCounter.h"
#include "ReferenceRate.h"
#include "TickCount.h"

#include <gtest/gtest.h>

#include <sys/timex.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The corrections: +500 ppm, the most a frequency correction may be, and a tick 1 %
// long, within what chrony uses to correct an offset.
constexpr long SteeredFrequencyPpm = 500;
constexpr double SteeredTickFraction = 0.01;
// adjtimex gives the frequency in ppm with a 16-bit fraction.
constexpr long FrequencyUnitsPerPpm = 65536;

// How far the steered clock must run from the raw one for the steering to count as
// made: the two corrections together make about 10,500 ppm.
constexpr double SteeringSeenPpm = 5000;

// A calibration that follows the corrections is about 10,500 ppm off, one that
// follows the frequency correction alone 500 ppm; one that follows neither lies
// within this of the reference. In the emulator a calibration lies within 1 ppm of it,
// except that the first of a process may be 35 ppm short: the emulator translates the
// code that reads the counter after the opening edge on its first run, which delays
// that read by some 17 us. The median of a few calibrations leaves that out.
constexpr double FollowsPpm = 50;
constexpr int Calibrations = 5;

// Whether this is the emulated machine, whose kernel command line carries the tests'
// filter (run_in_guest.sh): anywhere else the clock is the machine's, and other
// programs' that measure beside the tests, even where the tests may steer it.
bool InTheEmulatedMachine()
{
    std::ifstream file("/proc/cmdline");
    std::string line;
    std::getline(file, line);
    return line.find(" gtest_filter=") != std::string::npos;
}

// The kernel's clock steered as above while it lives, as it was afterwards.
class Steering {
public:
    Steering()
    {
        adjtimex(&before_);
        timex steered{};
        steered.modes = ADJ_FREQUENCY | ADJ_TICK;
        steered.freq = SteeredFrequencyPpm * FrequencyUnitsPerPpm;
        steered.tick = std::lround(static_cast<double>(before_.tick) * (1 + SteeredTickFraction));
        made_ = adjtimex(&steered) >= 0;
        error_ = errno;
    }
    ~Steering()
    {
        timex restore{};
        restore.modes = ADJ_FREQUENCY | ADJ_TICK;
        restore.freq = before_.freq;
        restore.tick = before_.tick;
        adjtimex(&restore);
    }
    Steering(const Steering&) = delete;
    Steering& operator=(const Steering&) = delete;

    bool Made() const { return made_; }
    const char* Refusal() const { return std::strerror(error_); }

private:
    timex before_{};
    bool made_ = false;
    int error_ = 0;
};

double Seconds(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// How much faster CLOCK_MONOTONIC runs than CLOCK_MONOTONIC_RAW, over half a second.
double SteeringPpm()
{
    const double monotonic = Seconds(CLOCK_MONOTONIC), raw = Seconds(CLOCK_MONOTONIC_RAW);
    const timespec half{0, 500000000};
    nanosleep(&half, nullptr);
    return ((Seconds(CLOCK_MONOTONIC) - monotonic) / (Seconds(CLOCK_MONOTONIC_RAW) - raw) - 1) * 1e6;
}

TEST(SteeredClock, TheRateDoesNotFollowTheTimeServicesCorrections)
{
    if (!InTheEmulatedMachine())
        GTEST_SKIP() << "not in the emulated machine: this machine's clock is not the tests' to steer";
    const double reference = Reference::ReferenceRateMHz();
    const Steering steering;
    if (!steering.Made())
        GTEST_SKIP() << "the kernel's clock cannot be steered here (adjtimex: " << steering.Refusal() << ")";
    const double steeredPpm = SteeringPpm();
    ASSERT_GT(steeredPpm, SteeringSeenPpm) << "the kernel's clock did not take the corrections";
    std::vector<double> errorsPpm;
    std::string rates;
    for (int i = 0; i < Calibrations; ++i) {
        const double rate = MeasureClockRate(Platform::GetTickCount, ReadCycleCounter);
        errorsPpm.push_back((rate / reference - 1) * 1e6);
        rates += std::to_string(rate) + " MHz (" + std::to_string(errorsPpm.back()) + " ppm) ";
    }
    std::nth_element(errorsPpm.begin(), errorsPpm.begin() + Calibrations / 2, errorsPpm.end());
    EXPECT_LE(std::fabs(errorsPpm[Calibrations / 2]), FollowsPpm)
        << "with the kernel's clock steered by " << steeredPpm << " ppm the calibrations gave " << rates
        << "; the counter runs at " << reference << " MHz over the raw clock";
    std::printf("steered by %+.0f ppm: %s\n", steeredPpm, rates.c_str());
}

} // namespace
