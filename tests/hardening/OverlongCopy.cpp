// Built twice (CMakeLists.txt): OVERLONG_COPY names the function for each way.
#include "OverlongCopy.h"

#include <cstddef>
#include <cstring>

namespace {
volatile std::size_t overlong = 16;
}

void OVERLONG_COPY()
{
    const char source[16] = "fifteen letters";
    char target[8];
    std::memcpy(target, source, overlong);
    asm volatile("" : : "r"(target) : "memory");
}
