// The processor's time-stamp counter as a pair of 32-bit words, and the little
// arithmetic the program does on it. Calibrating the counter against wall time is
// left to ClockRate.h; nothing here knows about windows or text fields.
//
// Hardware caveats, stated once: each read is one bare RDTSC with nothing issued
// around it, so an out-of-order core may execute it a few instructions early or
// late; on machines whose cores' counters are not synchronised two reads may come
// from different cores; and an operating system may forbid the read in user mode,
// in which case it faults and the fault travels to the caller.
#pragma once

#include <cstdint>
#include <string>

struct CycleCount {
    std::uint32_t Lo = 0;
    std::uint32_t Hi = 0;
};

inline constexpr char HexDigits[] = "0123456789abcdef";

inline void ReadCycleCounter(CycleCount& count)
{
    // The memory clobber costs no instruction; it only keeps the compiler from
    // moving memory accesses across the read, so that the read brackets exactly
    // the work the source puts between two reads.
    asm volatile("rdtsc" : "=a"(count.Lo), "=d"(count.Hi) : : "memory");
}

// later := later - earlier, modulo 2^64.
void SubtractCycles(CycleCount& later, const CycleCount& earlier);

// The count taken as a signed 64-bit integer, rounded to the nearest double.
double CyclesToFloat(const CycleCount& count);

// Sixteen lowercase hex digits, most significant first.
void CyclesToHex(const CycleCount& count, std::string& text);
