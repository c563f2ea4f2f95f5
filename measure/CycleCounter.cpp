#include "CycleCounter.h"

void SubtractCycles(CycleCount& later, const CycleCount& earlier)
{
    const std::uint32_t borrow = later.Lo < earlier.Lo ? 1 : 0;
    later.Lo -= earlier.Lo;
    later.Hi -= earlier.Hi + borrow;
}

double CyclesToFloat(const CycleCount& count)
{
    const std::uint64_t pattern = (std::uint64_t{count.Hi} << 32) + count.Lo;
    // Through the x87's 64-bit mantissa first, so the integer is taken exactly
    // and rounded to a double only once.
    const long double exact = static_cast<long double>(static_cast<std::int64_t>(pattern));
    return static_cast<double>(exact);
}

void CyclesToHex(const CycleCount& count, std::string& text)
{
    text.clear();
    for (const std::uint32_t word : {count.Hi, count.Lo}) {
        for (int shift = 28; shift >= 0; shift -= 4)
            text += HexDigits[(word >> shift) & 0xF];
    }
}
