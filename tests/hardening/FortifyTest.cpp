// The project's code is built with glibc's checked libc calls: a copy that would
// overrun a buffer of known size ends the program instead of writing past it.
#include <gtest/gtest.h>

#include <cstring>

namespace {

volatile std::size_t overlong = 16;

TEST(FortifyDeathTest, ACopyPastTheEndOfAKnownBufferEndsTheProgram)
{
#ifndef _FORTIFY_SOURCE
    GTEST_SKIP() << "an unoptimised build has no checked calls";
#endif
    const char source[16] = "fifteen letters";
    EXPECT_DEATH(
        {
            char target[8];
            std::memcpy(target, source, overlong);
            asm volatile("" : : "r"(target) : "memory");
        },
        "buffer overflow detected");
}

} // namespace
