#include "TickCount.h"

#include <ctime>

namespace {

std::uint64_t Nanoseconds(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

} // namespace

// The oscillator's own time: a time service's frequency and tick-length corrections
// (systemd-timesyncd's, chrony's) do not reach it.
std::uint64_t Platform::RateClockNanoseconds()
{
    return Nanoseconds(CLOCK_MONOTONIC_RAW);
}

// The clock the kernel's timer interrupts are set by, steered by the time service.
std::uint64_t Platform::TimerClockNanoseconds()
{
    return Nanoseconds(CLOCK_MONOTONIC);
}
