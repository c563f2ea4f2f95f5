// Windows only: there a fault leaves the handler by an exception thrown from the
// vectored handler, on the floating-point state of the faulting code, operands and
// all. (Linux hands every signal handler a fresh state and keeps the interrupted one
// for a return the exception never makes, so nothing is left behind there.)
#include "HandlerCode.h"
#include "ProcessorFault.h"

#include <gtest/gtest.h>

namespace {

volatile long double zeroExtended = 0.0L;

TEST(X87AfterFaults, NothingIsLeftBehindOnItsRegisterStack)
{
    InstallFaultTranslation();
    // More faults than the x87 has registers: each leaves the faulting operation's
    // operands behind unless they are cleared.
    for (int fault = 0; fault < 12; ++fault)
        RunHandlerCode([] { volatile long double r = 1.0L / zeroExtended; (void)r; });
    long double sum = 0;
    const auto error = RunHandlerCode([&] {
        volatile long double one = 1.0L;
        sum = one + one;
    });
    EXPECT_FALSE(error.has_value()) << *error;
    EXPECT_EQ(sum, 2.0L);
}

} // namespace
