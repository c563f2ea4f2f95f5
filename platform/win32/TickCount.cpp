#include "TickCount.h"

#include <windows.h>

namespace {

std::uint32_t offset = 0;

// The millisecond count is made from the performance counter rather than taken from
// ::GetTickCount. The calibration's error is how far its two tick edges lie from the
// true millisecond boundaries, over 500 ms. ::GetTickCount advances with the system
// timer, in steps of 10 to 16 ms whose edges wander by a good part of a step (under
// Wine by more than 100 ms at times); the performance counter is exact to well
// under a microsecond, so its whole-millisecond edges are sharp and the rate comes
// out within a fraction of a ppm. The result is still what the clock-rate
// measurement asks for: milliseconds since the system started, 32 bits, wrapping.
std::uint32_t CounterMilliseconds()
{
    static const long long frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const long long seconds = now.QuadPart / frequency;
    const long long rest = now.QuadPart % frequency;
    return static_cast<std::uint32_t>(seconds * 1000 + rest * 1000 / frequency);
}

} // namespace

std::uint32_t Platform::GetTickCount()
{
    return CounterMilliseconds() + offset;
}

void Platform::SetTickCountForTesting(std::uint32_t now)
{
    offset = now - CounterMilliseconds();
}
