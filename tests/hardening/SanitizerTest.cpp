// The sanitized build's reports are real and fatal: a test that ran into one fails
// rather than printing it and passing. Each case runs in a child process.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sys/wait.h>

namespace {

volatile int largest = INT_MAX;
volatile double infinite = __builtin_inf();

bool ExitedWithFailure(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

TEST(SanitizerDeathTest, AUseAfterFreeIsReported)
{
    EXPECT_EXIT(
        {
            int* volatile number = new int(1);
            delete number;
            *number = 2;
        },
        ExitedWithFailure, "heap-use-after-free");
}

TEST(SanitizerDeathTest, UndefinedBehaviourIsReportedAndEndsTheProgram)
{
    EXPECT_EXIT(
        {
            volatile int sum = largest + 1;
            (void)sum;
        },
        ExitedWithFailure, "signed integer overflow");
}

TEST(SanitizerDeathTest, AFloatingPointValueOutOfAnIntegersRangeIsReported)
{
    EXPECT_EXIT(
        {
            volatile int whole = static_cast<int>(infinite);
            (void)whole;
        },
        ExitedWithFailure, "outside the range of representable values");
}

// Nothing the test binary allocates itself falls under the leak suppressions.
[[gnu::noinline]] void Leak()
{
    void* block = std::malloc(64);
    asm volatile("" : : "r"(block) : "memory");
}

TEST(SanitizerDeathTest, ALeakIsReported)
{
    EXPECT_EXIT(
        {
            Leak();
            std::exit(0);
        },
        ExitedWithFailure, "detected memory leaks");
}

} // namespace
