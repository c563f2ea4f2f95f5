// A translated fault must unwind the faulting function exactly as a throw from that
// instruction would: each object that exists there destroyed once, none that does
// not. The fault here is the first instruction after a constructor returns, where
// the function's cleanups change: the instruction before it (the call) belongs to
// the region in which the new object does not exist yet.
#include "HandlerCode.h"
#include "ProcessorFault.h"

#include <gtest/gtest.h>

namespace {

int destroyed = 0;

struct Counted {
    Counted();
    ~Counted();
};

[[gnu::noipa]] Counted::Counted()
{
    asm volatile(""); // not folded into its callers
}

[[gnu::noipa]] Counted::~Counted()
{
    ++destroyed;
}

// The division traps; the two instructions before it (a zero made in a register and
// the constant 1 loaded) cannot, and so lie in the region of the constructor's call.
[[gnu::noipa]] void FaultRightAfterAConstruction()
{
    double zero = 0.0;
    Counted first;
    Counted second;
    asm("" : "+x"(zero));
    const double quotient = 1.0 / zero;
    asm volatile("" : : "x"(quotient));
}

TEST(FaultUnwinding, DestroysEachObjectOfTheFaultingFunctionOnce)
{
    InstallFaultTranslation();
    destroyed = 0;
    const auto error = RunHandlerCode(FaultRightAfterAConstruction);
    EXPECT_EQ(error.value_or("(no error)"), "Floating point division by zero");
    EXPECT_EQ(destroyed, 2);
}

} // namespace
