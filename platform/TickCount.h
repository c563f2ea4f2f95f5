// A millisecond tick: the monotonic clock in whole milliseconds as a wrapping
// unsigned 32-bit count, compared only by unsigned difference, its edges placed
// between the kernel's timer interrupts. What it is compared with is the caller's.
#pragma once

#include <cstdint>

std::uint32_t GetTickCount();

// Shifts the count so that it reads `now` at this moment; lets tests start it just
// below 2^32 and see it wrap during a measurement.
void SetTickCountForTesting(std::uint32_t now);
