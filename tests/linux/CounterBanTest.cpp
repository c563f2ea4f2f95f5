#include "CounterBan.h"
#include "CycleCounter.h"
#include "HandlerGuard.h"
#include "ProcessorFault.h"
#include "TickCount.h"

#include <gtest/gtest.h>

namespace {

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
