// The x87 reports an exception not at the instruction that raised it but at its
// next one, which may lie in a library the handler calls. Thrown from there, the
// translated fault would have to unwind through code not built for it (on Windows
// the run-time linked into the executable), and could end in std::terminate; it
// stays the crash it is, on every system. A child is watched from outside.
#include "ChildEnding.h"
#include "HandlerCode.h"
#include "ProcessorFault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

volatile float zeroSingle = 0.0f;

// Divides by zero on the x87 here and leaves the exception pending (and the
// dividend on the x87's stack), then calls into the C run-time, whose first x87
// instruction reports it: the conversion's result is loaded onto the x87's stack.
void RaiseHereReportInTheRunTime()
{
    asm volatile("fld1\n\tfdivs %0" : : "m"(zeroSingle));
    volatile long double converted = std::strtold("2", nullptr);
    (void)converted;
}

void RunAsHandler()
{
    InstallFaultTranslation();
    RunHandlerCode(RaiseHereReportInTheRunTime);
}

TEST(X87Delivery, AnExceptionRaisedInTheHandlerAndReportedInALibraryEndsAsACrash)
{
    const auto ending = RunInWatchedChild(RunAsHandler);
    if (!ending)
        GTEST_SKIP() << "this process cannot watch a child (it is traced itself, or the system forbids it)";
    EXPECT_TRUE(ending->floatingPointTrap);
    // The child's address, at its offset in this process's image.
    const std::uintptr_t offset = ending->instruction - ending->imageStart;
    EXPECT_FALSE(InOwnCode(reinterpret_cast<const void*>(ImageStart() + offset)))
        << "reported in the program's own code, at offset " << std::hex << offset;
}

} // namespace
