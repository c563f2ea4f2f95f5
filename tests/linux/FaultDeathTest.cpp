#include "FloatingPoint.h"
#include "HandlerCode.h"
#include "ProcessorFault.h"
#include "TracedChild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <optional>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In the first page, which is never mapped; not null, which UBSan reports before the store.
volatile std::uintptr_t unmapped = 64;
// Not canonical: a general protection fault, as a forbidden counter read is, but at
// a plain memory access.
volatile std::uintptr_t nonCanonical = 0x8000000000000000u;
volatile double zeroDouble = 0.0;

// How a traced child ended: by SIGSEGV or not, and where the processor was at the
// last SIGSEGV it got; nothing when it cannot be traced.
struct SegvEnding {
    bool killedBySegv = false;
    std::uint64_t lastFaultAt = 0;
};

std::optional<SegvEnding> RunTraced(void (*body)())
{
    const auto traced = StartTracedChild(body);
    if (!traced)
        return std::nullopt;
    const pid_t child = *traced;
    int status = 0;
    SegvEnding ending;
    long passOn = 0;
    for (;;) {
        ptrace(PTRACE_CONT, child, nullptr, passOn);
        waitpid(child, &status, 0);
        if (!WIFSTOPPED(status))
            break;
        passOn = WSTOPSIG(status);
        if (passOn == SIGSEGV) {
            user_regs_struct registers;
            ptrace(PTRACE_GETREGS, child, nullptr, &registers);
            ending.lastFaultAt = registers.rip;
        }
    }
    ending.killedBySegv = WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
    return ending;
}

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

// The fault hook looks at the faulting instruction's bytes; at an address that
// cannot be read, looking must not fault in turn, which would end the process at
// the hook's own address.
TEST_F(FaultDeathTest, AJumpToUnmappedMemoryEndsAsACrashThere)
{
    const auto ending = RunTraced([] {
        InstallFaultTranslation();
        RunHandlerCode([] { reinterpret_cast<void (*)()>(unmapped)(); });
    });
    if (!ending)
        GTEST_SKIP() << "this process cannot trace a child (it is traced itself, or ptrace is forbidden)";
    EXPECT_TRUE(ending->killedBySegv);
    EXPECT_EQ(ending->lastFaultAt, unmapped);
}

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
