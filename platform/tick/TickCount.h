// The millisecond tick the clock rate is measured against: a wrapping unsigned
// 32-bit count of milliseconds, compared only by unsigned difference. Where its edges
// lie is decided here, once; each platform only reads its monotonic clock. It lives
// in a namespace of its own because Windows declares a C function of the same name.
#pragma once

#include <cstdint>

namespace Platform {

std::uint32_t GetTickCount();

// The system's monotonic clock in nanoseconds since some fixed moment, exact to well
// under a microsecond: the one part each platform supplies.
std::uint64_t MonotonicNanoseconds();

} // namespace Platform
