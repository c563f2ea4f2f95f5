#include "CounterBan.h"
#include "CycleCounter.h"
#include "HandlerCode.h"
#include "ProcessorFault.h"
#include "TickCount.h"

#include <gtest/gtest.h>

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

} // namespace
