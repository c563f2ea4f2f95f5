// The x87 reports an exception not at the instruction that raised it but at its
// next one, which may lie on the other side of a library's boundary: in a library the
// handler calls, or back in the handler after a library raised it. Thrown from the
// library, the translated fault would have to unwind through code not built for it
// (on Windows the run-time linked into the executable), and could end in
// std::terminate; thrown from the handler, it would claim the library's fault as the
// handler's own. Either stays the crash it is, on every system, as the other float
// traps do. A child is watched from outside.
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

// A library's x87 code, in a section of its own that cmake/OwnCode.ld does not
// gather: the square root of -1, an invalid operation, left pending at the return.
extern "C" void X87InvalidOutsideOwnCode();
#ifdef _WIN32
asm(R"(
    .section .x87lib, "xr"
    .globl X87InvalidOutsideOwnCode
    .def X87InvalidOutsideOwnCode; .scl 2; .type 32; .endef
X87InvalidOutsideOwnCode:
    fld1
    fchs
    fsqrt
    ret
    .text
)");
#else
asm(R"(
    .pushsection .x87lib, "ax", @progbits
    .globl X87InvalidOutsideOwnCode
    .hidden X87InvalidOutsideOwnCode
    .type X87InvalidOutsideOwnCode, @function
X87InvalidOutsideOwnCode:
    fld1
    fchs
    fsqrt
    ret
    .size X87InvalidOutsideOwnCode, . - X87InvalidOutsideOwnCode
    .popsection
)");
#endif

// The library's invalid operation, reported at the handler's next x87 instruction.
void RaiseInALibraryReportHere()
{
    X87InvalidOutsideOwnCode();
    volatile long double one = 1.0L;
    volatile long double sum = one + one;
    (void)sum;
}

template <void (*body)()>
void RunAsHandler()
{
    InstallFaultTranslation();
    RunHandlerCode(body);
}

TEST(X87Delivery, AnExceptionRaisedOnOneSideOfALibrarysBoundaryAndReportedOnTheOtherEndsAsACrash)
{
    ASSERT_FALSE(InOwnCode(reinterpret_cast<const void*>(&X87InvalidOutsideOwnCode)));
    struct Case {
        const char* name;
        void (*child)();
        bool reportedInOwnCode;
    };
    const Case cases[] = {
        {"a division by zero raised in the handler, reported in the run-time",
         RunAsHandler<RaiseHereReportInTheRunTime>, false},
        {"an invalid operation raised in a library, reported in the handler", RunAsHandler<RaiseInALibraryReportHere>,
         true},
    };
    for (const Case& c : cases) {
        const auto ending = RunInWatchedChild(c.child);
        if (!ending)
            GTEST_SKIP() << "this process cannot watch a child (it is traced itself, or the system forbids it)";
        if (!ending->floatingPointTrap) {
            ADD_FAILURE() << c.name << ": the child did not end on a floating-point trap";
            continue;
        }
        // The child's address, at its offset in this process's image.
        const std::uintptr_t offset = ending->instruction - ending->imageStart;
        EXPECT_EQ(InOwnCode(reinterpret_cast<const void*>(ImageStart() + offset)), c.reportedInOwnCode)
            << c.name << ": reported at offset " << std::hex << offset;
    }
}

} // namespace
