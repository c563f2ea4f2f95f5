#include "FloatingPoint.h"
#include "HandlerGuard.h"
#include "ProcessorFault.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>

namespace {

// In the first page, which is never mapped; not null, which UBSan reports before the store.
volatile std::uintptr_t unmapped = 64;
// Not canonical: a general protection fault, as a forbidden counter read is, but at
// a plain memory access.
volatile std::uintptr_t nonCanonical = 0x8000000000000000u;

class FaultDeathTest : public ::testing::Test {
protected:
    void SetUp() override { InstallFaultTranslation(); }
};

TEST_F(FaultDeathTest, MemoryFaultsStillEndTheProcess)
{
    EXPECT_EXIT(RunHandlerCode([] { *reinterpret_cast<volatile int*>(unmapped) = 1; }),
                ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(RunHandlerCode([] { *reinterpret_cast<volatile int*>(nonCanonical) = 1; }),
                ::testing::KilledBySignal(SIGSEGV), "");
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
