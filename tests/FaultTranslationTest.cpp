#include "FloatingPoint.h"
#include "HandlerGuard.h"
#include "ProcessorFault.h"
#include "CycleCounter.h"
#include "TimedComputation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sys/prctl.h>

namespace {

volatile double zero = 0.0;
volatile double minusOne = -1.0;
volatile double huge = 1e308;
volatile long double zeroExtended = 0.0L;
// In the first page, which is never mapped; not null, which UBSan reports before the store.
volatile std::uintptr_t unmapped = 64;

class FaultTranslation : public ::testing::Test {
protected:
    void SetUp() override { InstallFaultTranslation(); }
};

TEST_F(FaultTranslation, FaultsInHandlersBecomeErrorsAndTheProgramGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> handler;
        const char* message;
    };
    const Case cases[] = {
        {"counter read forbidden",
         [] {
             prctl(PR_SET_TSC, PR_TSC_SIGSEGV);
             CycleCount count;
             struct Restore {
                 ~Restore() { prctl(PR_SET_TSC, PR_TSC_ENABLE); }
             } restore;
             ReadCycleCounter(count);
         },
         "Privileged instruction"},
        {"undefined instruction", [] { asm volatile("ud2"); }, "External exception C000001D"},
        {"SSE division by zero", [] { volatile double r = 1.0 / zero; (void)r; }, "Floating point division by zero"},
        {"x87 division by zero", [] { volatile long double r = 1.0L / zeroExtended; (void)r; },
         "Floating point division by zero"},
        {"invalid operation", [] { volatile double r = std::sqrt(minusOne); (void)r; },
         "Invalid floating point operation"},
        {"overflow", [] { volatile double r = huge * 10.0; (void)r; }, "Floating point overflow"},
        {"process time before any calibration", [] { ProcessTimeText(1000.0, zero, "."); },
         "Floating point division by zero"},
    };
    const FpuState toolkit = CurrentFpuState();
    for (const Case& c : cases) {
        // Twice: a signal left blocked after the first would kill the second.
        for (int round = 0; round < 2; ++round) {
            const auto error = RunHandlerCode(c.handler);
            ASSERT_TRUE(error.has_value()) << c.name;
            EXPECT_EQ(*error, c.message) << c.name;
            EXPECT_EQ(CurrentFpuState().control, toolkit.control) << c.name;
            EXPECT_EQ(CurrentFpuState().mxcsr & ~0x3Fu, toolkit.mxcsr & ~0x3Fu) << c.name;
        }
    }
}

TEST_F(FaultTranslation, HandlersRunWithTheProgramsSettingsAndTheToolkitWithItsOwn)
{
    FpuState inHandler;
    FpuState inToolkit;
    const FpuState outside = CurrentFpuState();
    const auto error = RunHandlerCode([&] {
        inHandler = CurrentFpuState();
        ToolkitFpuScope toolkit;
        inToolkit = CurrentFpuState();
    });
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(inHandler.control, ProgramFpuState.control);
    EXPECT_EQ(inHandler.mxcsr & ~0x3Fu, ProgramFpuState.mxcsr);
    EXPECT_EQ(inToolkit.control, outside.control);
    EXPECT_EQ(inToolkit.mxcsr & ~0x3Fu, outside.mxcsr & ~0x3Fu);
}

TEST_F(FaultTranslation, OtherErrorsAreReportedByTheirMessage)
{
    const auto error = RunHandlerCode([] { throw std::runtime_error("Something broke"); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "Something broke");
}

using FaultTranslationDeathTest = FaultTranslation;

TEST_F(FaultTranslationDeathTest, MemoryFaultsStillEndTheProcess)
{
    EXPECT_EXIT(RunHandlerCode([] { *reinterpret_cast<volatile int*>(unmapped) = 1; }),
                ::testing::KilledBySignal(SIGSEGV), "");
}

TEST_F(FaultTranslationDeathTest, FaultsOutsideTheProgramsHandlersAreNotTranslated)
{
    EXPECT_EXIT(asm volatile("ud2"), ::testing::KilledBySignal(SIGILL), "");
}

} // namespace
