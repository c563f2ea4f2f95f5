#include "TickCount.h"

#include <windows.h>

#include <cstdint>

namespace {

constexpr std::uint64_t NanosecondsPerSecond = 1000000000;

std::uint64_t CounterNanoseconds()
{
    static const std::uint64_t frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<std::uint64_t>(value.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const auto counts = static_cast<std::uint64_t>(now.QuadPart);
    return counts / frequency * NanosecondsPerSecond + counts % frequency * NanosecondsPerSecond / frequency;
}

bool UnderWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The Linux kernel's CLOCK_MONOTONIC, by its own system call: under Wine the program
// is a Linux process. Never called on Windows, where the instruction means another call.
std::uint64_t HostMonotonicNanoseconds()
{
    constexpr long ClockGettime = 228;
    constexpr long ClockMonotonic = 1;
    struct {
        std::int64_t seconds;
        std::int64_t nanoseconds;
    } now = {};
    long result = ClockGettime;
    asm volatile("syscall" : "+a"(result) : "D"(ClockMonotonic), "S"(&now) : "rcx", "r11", "memory");
    return static_cast<std::uint64_t>(now.seconds) * NanosecondsPerSecond + static_cast<std::uint64_t>(now.nanoseconds);
}

// Under Wine the performance counter is the host kernel's raw monotonic clock, which
// is not the clock the host's timer interrupts keep time by: those come on whole
// milliseconds of CLOCK_MONOTONIC, which runs at an offset from the raw one that
// differs from machine to machine (a fifth of a second and half a millisecond on
// one). The offset is read once, so that the tick's edges keep their distance from
// the interrupts as they do on Linux. On Windows it is zero and costs nothing.
std::uint64_t hostClockOffset = UnderWine() ? HostMonotonicNanoseconds() - CounterNanoseconds() : 0;

std::uint64_t HostClockOffset()
{
    return hostClockOffset;
}

} // namespace

// Experiment only (the A/B of the host clock offset under Wine): 0 no offset, 1 the
// offset read now, 2 the offset read now plus half a millisecond, which puts the
// tick's edges on the host's timer interrupts.
void ChooseTickEdgesForExperiment(int mode)
{
    hostClockOffset = mode == 0 ? 0 : HostMonotonicNanoseconds() - CounterNanoseconds() + (mode == 2 ? 500000 : 0);
}

// The performance counter rather than ::GetTickCount. The calibration's error is how
// far its two tick edges lie from the true millisecond boundaries, over 500 ms.
// ::GetTickCount advances with the system timer, in steps of 10 to 16 ms whose edges
// wander by a good part of a step (under Wine by more than 100 ms at times); the
// performance counter is exact to well under a microsecond, so the tick's edges are
// sharp and the rate comes out within a fraction of a ppm.
std::uint64_t Platform::MonotonicNanoseconds()
{
    return CounterNanoseconds() + HostClockOffset();
}
