#include "TickCount.h"

namespace {

constexpr std::uint64_t NanosecondsPerMillisecond = 1000000;

// Linux's timer interrupts come on whole milliseconds of the clock read there (every
// 1, 3.3, 4 or 10 ms, as the kernel is built). An edge of this count lying on one
// would put the interrupt's tens of microseconds between the edge and whatever its
// watcher does next, such as reading the cycle counter. The count's edges are
// therefore half a millisecond away, as far from the whole milliseconds as they can
// be. Windows' performance counter, and Wine's, which is the host's raw clock, keep
// no known phase to the timer; there the half millisecond is as good a place as any.
// (Under Wine, moving the edges away from the host's interrupts made no difference
// that showed beyond the machine's own stalls.)
constexpr std::uint64_t EdgePhaseNs = NanosecondsPerMillisecond / 2;

} // namespace

std::uint32_t Platform::GetTickCount()
{
    return static_cast<std::uint32_t>((MonotonicNanoseconds() + EdgePhaseNs) / NanosecondsPerMillisecond);
}
