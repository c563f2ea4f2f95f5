// The millisecond tick the clock rate is measured against: a wrapping unsigned
// 32-bit count of milliseconds, compared only by unsigned difference. Each platform
// takes it from its own clock; what it is compared with is the caller's. It lives
// in a namespace of its own because Windows declares a C function of the same name.
#pragma once

#include <cstdint>

namespace Platform {

std::uint32_t GetTickCount();

// Shifts the count so that it reads `now` at this moment; lets tests start it just
// below 2^32 and see it wrap during a measurement.
void SetTickCountForTesting(std::uint32_t now);

} // namespace Platform
