#include "TickCount.h"

#include <ctime>

// The clock the kernel's timer interrupts are set by.
std::uint64_t Platform::MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}
