#include "TimedComputation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <cstdint>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ProcessTimeText, MicrosecondsWithUpToFourDecimals)
{
    struct Case {
        double cycles;
        double rate;
        const char* separator;
        const char* text;
    };
    const Case cases[] = {
        {6000, 2400.0, ".", "2.5 microsecs"},
        {600, 2400.0, ".", ".25 microsecs"},
        {7200, 2400.0, ".", "3 microsecs"},
        {6000, 2400.0, ",", "2,5 microsecs"},
        {41693, 2400.0, ".", "17.3721 microsecs"},
        {1, 1e9, ".", " microsecs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessTimeText(c.cycles, c.rate, c.separator), c.text);
}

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
// instructions the processor actually executes.
long CountDivisionsExecuted()
{
    const pid_t child = fork();
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        FixedComputationCycles();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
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
    // 1000 passes, each with its halving and its quotient: nothing folded,
    // shortened or turned into a multiplication in the build under test.
    EXPECT_EQ(CountDivisionsExecuted(), 2000);
}

TEST(FixedComputation, TakesAPositiveNumberOfCycles)
{
    EXPECT_GT(FixedComputationCycles(), 0.0);
}

} // namespace
