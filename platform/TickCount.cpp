/*
 * Counts milliseconds on the monotonic clock, shifted by an offset that tests can set.
 */
#include "TickCount.h"

#include <ctime>

namespace {

std::uint32_t offset = 0;

std::uint32_t MonotonicMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u
                                      + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

} // namespace

std::uint32_t GetTickCount()
{
    return MonotonicMilliseconds() + offset;
}

void SetTickCountForTesting(std::uint32_t now)
{
    // Unsigned wrap-around makes this hold also when `now` is below the clock's count.
    offset = now - MonotonicMilliseconds();
}
