#include "FloatingPoint.h"
#include "HandlerCode.h"
#include "ProcessorFault.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

namespace {

volatile double zeroDouble = 0.0;

class FaultDeathTest : public ::testing::Test {
protected:
    void SetUp() override { InstallFaultTranslation(); }
};

// A trap inside a library the handler called cannot be unwound from there; it stays
// the crash it is rather than end the program in std::terminate.
TEST_F(FaultDeathTest, FloatingPointTrapsInLibrariesAreNotTranslated)
{
    EXPECT_EXIT(RunHandlerCode([] { volatile double r = std::log(zeroDouble); (void)r; }),
                ::testing::KilledBySignal(SIGFPE), "");
}

TEST_F(FaultDeathTest, FaultsOutsideTheProgramsHandlersAreNotTranslated)
{
    EXPECT_EXIT(asm volatile("ud2"), ::testing::KilledBySignal(SIGILL), "");
    EXPECT_EXIT(asm volatile("hlt"), ::testing::KilledBySignal(SIGSEGV), "");
    // In the same process as a handler that has run: its end ends the program's code.
    EXPECT_EXIT({
        RunHandlerCode([] {});
        asm volatile("ud2");
    }, ::testing::KilledBySignal(SIGILL), "");
    // The platform's code that a handler calls is not the program's.
    EXPECT_EXIT(RunHandlerCode([] {
        FpuScope platform(FpuScope::Platform);
        asm volatile("ud2");
    }), ::testing::KilledBySignal(SIGILL), "");
}

} // namespace
