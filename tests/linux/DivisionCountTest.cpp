#include "TimedComputation.h"
#include "TracedChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Is the instruction at `code` a division (SSE or AVX scalar/packed, or x87)?
bool IsDivision(const unsigned char* code)
{
    while (*code == 0x66 || *code == 0xF2 || *code == 0xF3)
        ++code;
    if ((*code & 0xF0) == 0x40) // REX
        ++code;
    if (code[0] == 0x0F && code[1] == 0x5E)
        return true;
    if (code[0] == 0xC5 && code[2] == 0x5E)
        return true;
    if (code[0] == 0xC4 && (code[1] & 0x1F) == 1 && code[3] == 0x5E)
        return true;
    const bool x87 = code[0] == 0xD8 || code[0] == 0xDA || code[0] == 0xDC || code[0] == 0xDE;
    return x87 && ((code[1] >> 3) & 7) >= 6;
}

// Single-steps a child through one run of the work and counts the division
// instructions the processor actually executes; nothing when the child cannot be traced (the test itself runs under a tracer
// such as strace or gdb, or the system forbids ptrace).
std::optional<long> CountDivisionsExecuted()
{
    const auto traced = StartTracedChild([] { FixedComputationCycles(); });
    if (!traced)
        return std::nullopt;
    const pid_t child = *traced;
    int status = 0;
    long divisions = 0;
    while (true) {
        ptrace(PTRACE_SINGLESTEP, child, nullptr, nullptr);
        waitpid(child, &status, 0);
        if (!WIFSTOPPED(status))
            break;
        user_regs_struct registers;
        ptrace(PTRACE_GETREGS, child, nullptr, &registers);
        unsigned char code[16];
        for (int word = 0; word < 2; ++word) {
            const long bytes = ptrace(PTRACE_PEEKTEXT, child, registers.rip + 8 * word, nullptr);
            std::memcpy(code + 8 * word, &bytes, 8);
        }
        if (IsDivision(code))
            ++divisions;
    }
    return divisions;
}

TEST(FixedComputation, ExecutesAllItsDivisions)
{
    const std::optional<long> divisions = CountDivisionsExecuted();
    if (!divisions)
        GTEST_SKIP() << "this process cannot trace a child (it is traced itself, or ptrace is forbidden)";
    // 1000 passes, each with its halving and its quotient: nothing folded,
    // shortened or turned into a multiplication in the build under test.
    EXPECT_EQ(*divisions, 2000);
}

} // namespace
