// The tests' own read of the time-stamp counter, sharing no code with the program's:
// the rate reference and the timing of the fixed work both count with it.
#pragma once

#include <cstdint>

namespace Reference {

inline std::uint64_t ReadCounter()
{
    std::uint32_t lo;
    std::uint32_t hi;
    asm volatile("rdtsc" : "=a"(lo), "=d"(hi) : : "memory");
    return static_cast<std::uint64_t>(hi) << 32 | lo;
}

} // namespace Reference
