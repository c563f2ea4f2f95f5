// The millisecond tick the clock rate is measured against: a wrapping unsigned
// 32-bit count of milliseconds, compared only by unsigned difference. Its rules (the
// clock it runs at, where its edges lie, what it shows after the thread was away) are
// decided here, once; each platform only reads its clocks. It lives in a namespace of
// its own because Windows declares a C function of the same name.
#pragma once

#include <cstdint>

namespace Platform {

std::uint32_t GetTickCount();

// The two clocks each platform supplies, in nanoseconds since some fixed moment, exact
// to well under a microsecond. The rate clock is one no time service steers: the
// tick runs at its rate. The timer clock is the one the system's timer interrupts are
// set by, which a time service may steer: the tick takes its phase from it. Where the
// system's clock is not steered, both are the same clock.
std::uint64_t RateClockNanoseconds();
std::uint64_t TimerClockNanoseconds();

} // namespace Platform
