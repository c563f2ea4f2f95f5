#include "CounterBan.h"
#include "CycleCounter.h"
#include "HandlerCode.h"
#include "ProcessorFault.h"
#include "TickCount.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>
#include <sysexits.h>

namespace {

// One counter read as code outside the program's handlers makes it (the toolkit's,
// the C library's clock), between a cleared carry flag and a look at it: a read
// resumed at the wrong byte runs the rest of the instruction as another one, and
// RDTSCP's last byte alone is STC, which sets the flag. The processor number
// starts out as a value no processor has.
struct CounterRead {
    std::uint64_t value;
    std::uint32_t processor;
    bool carry;
};

CounterRead ReadWithRdtsc()
{
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    unsigned char carry = 0;
    asm volatile("clc\n\trdtsc\n\tsetc %2" : "=a"(low), "=d"(high), "=q"(carry) : : "cc");
    return {(std::uint64_t{high} << 32) | low, 0, carry != 0};
}

CounterRead ReadWithRdtscp()
{
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::uint32_t processor = ~0u;
    unsigned char carry = 0;
    asm volatile("clc\n\trdtscp\n\tsetc %3" : "=a"(low), "=d"(high), "+c"(processor), "=q"(carry) : : "cc");
    return {(std::uint64_t{high} << 32) | low, processor, carry != 0};
}

TEST(CounterBan, AForbiddenReadOutsideTheHandlersIsDoneForItAndGoesOnAfterIt)
{
    if (!CounterBanEnforced())
        GTEST_SKIP() << CounterBanNotEnforced;
    InstallFaultTranslation();
    struct Case {
        const char* instruction;
        CounterRead (*read)();
    };
    for (const Case& c : {Case{"RDTSC", ReadWithRdtsc}, Case{"RDTSCP", ReadWithRdtscp}}) {
        const CounterRead before = c.read();
        const CounterRead forbidden = [&] {
            CounterForbidden ban;
            return c.read();
        }();
        const CounterRead after = c.read();
        EXPECT_FALSE(forbidden.carry) << c.instruction << " went on at the wrong byte";
        EXPECT_LE(before.value, forbidden.value) << c.instruction;
        EXPECT_LE(forbidden.value, after.value) << c.instruction;
        EXPECT_EQ(forbidden.processor, before.processor) << c.instruction;
    }
}

TEST(CounterBan, AForbiddenReadInAHandlerIsAPrivilegedInstruction)
{
    if (!CounterBanEnforced())
        GTEST_SKIP() << CounterBanNotEnforced;
    InstallFaultTranslation();
    for (int round = 0; round < 2; ++round) {
        const auto error = RunHandlerCode([] {
            CounterForbidden forbidden;
            // The tick's clock reads the counter too; it is done for it and goes on.
            const std::uint32_t tick = Platform::GetTickCount();
            (void)tick;
            CycleCount count;
            ReadCycleCounter(count);
        });
        EXPECT_EQ(error.value_or("(no error)"), "Privileged instruction") << "round " << round;
    }
}

// A sandbox that refuses prctl(PR_SET_TSC, mode) with EPERM, from here on in this
// process; with AnyMode every mode. Everything else goes through.
constexpr long AnyMode = -1;

void RefuseCounterSetting(long mode)
{
    // The low word of an argument (x86-64 is little-endian); the ones compared are small.
    auto low = [](std::size_t argument) { return std::uint32_t(offsetof(seccomp_data, args) + 8 * argument); };
    sock_filter program[] = {
        /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 6),
        /* 2 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /* 3 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_prctl, 0, 4),
        /* 4 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low(0)),
        /* 5 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, PR_SET_TSC, 0, 2),
        /* 6 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low(1)),
        /* 7 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(mode), 1, std::uint8_t(mode == AnyMode ? 1 : 0)),
        /* 8 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 9 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0)
        _exit(EX_UNAVAILABLE);
}

// A sandbox that forbids the counter and refuses the program the setting that allows
// it for a moment: the clock's read cannot be done for it, nor the counter forbidden
// again after it. The program says so in one line and ends, rather than be killed
// without a word by the read faulting again inside its own fault handler, or go on
// with the counter allowed.
TEST(CounterBan, ASandboxRefusingTheClocksReadEndsTheProgramWithOneLine)
{
    if (!CounterBanEnforced())
        GTEST_SKIP() << CounterBanNotEnforced;
    struct Case {
        const char* refused;
        long refusedMode;
        const char* line;
    };
    const Case cases[] = {
        {"every setting", AnyMode, "^quarzik: cannot go on: the time-stamp counter could not be allowed for the clock's read: "
                  "Operation not permitted\n$"},
        {"forbidding it", PR_TSC_SIGSEGV, "^quarzik: cannot go on: the time-stamp counter could not be forbidden again after the "
                         "clock's read: Operation not permitted\n$"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(
            {
                InstallFaultTranslation();
                prctl(PR_SET_TSC, PR_TSC_SIGSEGV, 0, 0, 0);
                RefuseCounterSetting(c.refusedMode);
                ReadWithRdtsc();
                _exit(0);
            },
            ::testing::ExitedWithCode(EX_OSERR), c.line)
            << "refusing " << c.refused;
}

} // namespace
