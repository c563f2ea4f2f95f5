#include "TickCount.h"

namespace {

std::uint32_t offset = 0;

constexpr std::uint64_t NanosecondsPerMillisecond = 1000000;

// The system's timer interrupts come on whole milliseconds of its clock (every 1,
// 3.3, 4 or 10 ms, as the system is built), give or take the phase between that
// clock and the one read here. An edge of this count lying on one would put the
// interrupt's tens of microseconds between the edge and whatever its watcher does
// next, such as reading the cycle counter. The count's edges are therefore half a
// millisecond away, as far from the whole milliseconds as they can be.
constexpr std::uint64_t EdgePhaseNs = NanosecondsPerMillisecond / 2;

std::uint32_t ClockMilliseconds()
{
    return static_cast<std::uint32_t>((Platform::MonotonicNanoseconds() + EdgePhaseNs) / NanosecondsPerMillisecond);
}

} // namespace

std::uint32_t Platform::GetTickCount()
{
    return ClockMilliseconds() + offset;
}

void Platform::SetTickCountForTesting(std::uint32_t now)
{
    offset = now - ClockMilliseconds();
}
