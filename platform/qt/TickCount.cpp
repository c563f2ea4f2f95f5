#include "TickCount.h"

#include <ctime>

namespace {

std::uint32_t offset = 0;

// The kernel's timer interrupt fires on whole milliseconds of the monotonic clock
// (every 1, 3.3, 4 or 10 ms, as the kernel is built). An edge of this count lying on
// one would put the interrupt's tens of microseconds between the edge and whatever
// its watcher does next, such as reading the cycle counter. The count's edges are
// therefore half a millisecond away, where no timer interrupt lands.
constexpr std::uint64_t EdgePhaseNs = 500000;

std::uint32_t MonotonicMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ns = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u
                             + static_cast<std::uint64_t>(now.tv_nsec) + EdgePhaseNs;
    return static_cast<std::uint32_t>(ns / 1000000u);
}

} // namespace

std::uint32_t Platform::GetTickCount()
{
    return MonotonicMilliseconds() + offset;
}

void Platform::SetTickCountForTesting(std::uint32_t now)
{
    offset = now - MonotonicMilliseconds();
}
