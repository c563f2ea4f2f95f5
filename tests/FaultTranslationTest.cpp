#include "FloatingPoint.h"
#include "HandlerCode.h"
#include "ProcessorFault.h"
#include "TimedComputation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

volatile double zero = 0.0;
volatile double huge = 1e308;
volatile long double zeroExtended = 0.0L;

// The x87 as a library leaves it that raised an invalid operation under the
// program's settings: pending until the next x87 instruction reports it, with the
// library's instruction on record as the one that raised it.
void LeaveX87InvalidPendingFromALibrary()
{
    // The FXSAVE64 layout: control word, status word, then at 8 the last instruction.
    constexpr std::size_t ControlAt = 0;
    constexpr std::size_t StatusAt = 2;
    constexpr std::size_t InstructionAt = 8;
    alignas(16) unsigned char state[512];
    asm volatile("fxsave64 %0" : "=m"(state));
    const std::uint16_t control = ProgramFpuState.control;
    const std::uint16_t status = FpuFlag::Invalid | X87Status::ErrorSummary;
    const auto library = reinterpret_cast<std::uint64_t>(&std::abort);
    std::memcpy(state + ControlAt, &control, sizeof control);
    std::memcpy(state + StatusAt, &status, sizeof status);
    std::memcpy(state + InstructionAt, &library, sizeof library);
    asm volatile("fxrstor64 %0" : : "m"(state));
}

class FaultTranslation : public ::testing::Test {
protected:
    void SetUp() override { InstallFaultTranslation(); }
};

// None of these needs anything of the system but its usual fault reports: an
// instruction user mode may not run, one the processor does not know, and the
// floating-point traps the program's settings enable.
TEST_F(FaultTranslation, FaultsInHandlersBecomeErrorsAndTheProgramGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> handler;
        const char* message;
    };
    const Case cases[] = {
        {"privileged instruction", [] { asm volatile("hlt"); }, "Privileged instruction"},
        {"undefined instruction", [] { asm volatile("ud2"); }, "External exception C000001D"},
        {"SSE division by zero", [] { volatile double r = 1.0 / zero; (void)r; }, "Floating point division by zero"},
        {"x87 division by zero", [] { volatile long double r = 1.0L / zeroExtended; (void)r; },
         "Floating point division by zero"},
        {"invalid operation", [] { volatile double r = zero / zero; (void)r; }, "Invalid floating point operation"},
        {"x87 invalid operation", [] { volatile long double r = zeroExtended / zeroExtended; (void)r; },
         "Invalid floating point operation"},
        {"overflow", [] { volatile double r = huge * 10.0; (void)r; }, "Floating point overflow"},
        // SSE's own trap, in the handler's code: the x87's pending exception and its
        // library instruction are another fault's.
        {"SSE division by zero with a library's x87 exception pending",
         [] {
             LeaveX87InvalidPendingFromALibrary();
             volatile double r = 1.0 / zero;
             (void)r;
         },
         "Floating point division by zero"},
        {"process time before any calibration", [] { ProcessTimeText(1000.0, zero, "."); },
         "Floating point division by zero"},
    };
    const FpuState outside = CurrentFpuState();
    for (const Case& c : cases) {
        // Twice: whatever the first fault left behind (a blocked signal, a pending
        // flag) would kill or spoil the second.
        for (int round = 0; round < 2; ++round) {
            const auto error = RunHandlerCode(c.handler);
            EXPECT_EQ(error.value_or("(no error)"), c.message) << c.name << ", round " << round;
            EXPECT_EQ(CurrentFpuState().control, outside.control) << c.name;
            EXPECT_EQ(CurrentFpuState().mxcsr & ~Mxcsr::Flags, outside.mxcsr & ~Mxcsr::Flags) << c.name;
        }
    }
}

TEST_F(FaultTranslation, AFlagRaisedUnderThePlatformsMasksDoesNotFireInTheHandler)
{
    // The platform's code inside a handler (a repaint, processing events) may divide
    // by zero under its masks; the flag it leaves must not become the handler's
    // fault once the program's unmasked settings are back.
    long double sum = 0;
    const auto error = RunHandlerCode([&] {
        {
            FpuScope platform(FpuScope::Platform);
            volatile long double r = 1.0L / zeroExtended;
            (void)r;
        }
        volatile long double one = 1.0L;
        sum = one + one;
    });
    EXPECT_FALSE(error.has_value()) << *error;
    EXPECT_EQ(sum, 2.0L);
}

TEST_F(FaultTranslation, HandlersRunWithTheProgramsSettingsAndThePlatformWithItsOwn)
{
    FpuState inHandler;
    FpuState inPlatform;
    const FpuState outside = CurrentFpuState();
    const auto error = RunHandlerCode([&] {
        inHandler = CurrentFpuState();
        FpuScope platform(FpuScope::Platform);
        inPlatform = CurrentFpuState();
    });
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(inHandler.control, 0x1372);
    EXPECT_EQ(inHandler.mxcsr & ~Mxcsr::Flags, 0x1900u);
    EXPECT_EQ(inPlatform.control, outside.control);
    EXPECT_EQ(inPlatform.mxcsr & ~Mxcsr::Flags, outside.mxcsr & ~Mxcsr::Flags);
}

struct NotAStandardError {};

TEST_F(FaultTranslation, OtherErrorsOfAnyTypeAreReportedAndSayWhatTheyWere)
{
    struct Case {
        std::function<void()> handler;
        const char* message;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("Something broke"); }, "Something broke"},
        {[] { throw 42; }, "Exception of type int"},
        {[] { throw "text"; }, "Exception of type char const*"},
        {[] { throw NotAStandardError(); }, "Exception of type (anonymous namespace)::NotAStandardError"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunHandlerCode(c.handler).value_or("(no error)"), c.message);
}

} // namespace
