// An access violation in a handler is none of the program's to report: it ends the
// process as the system ends a crash, with the address the handler touched, on
// every system. The process cannot outlive it, so a child is watched from outside.
#include "ChildEnding.h"
#include "HandlerCode.h"
#include "ProcessorFault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

// Data no code writes, in the executable's read-only section.
extern const int readOnly;
const int readOnly = 1;
// In the first page, which is never mapped (Windows keeps the first 64 KiB free as
// well); not null, which UBSan reports before the access.
volatile std::uintptr_t unmapped = 64;
// Not canonical: a general protection fault, which reports no address.
volatile std::uintptr_t nonCanonical = 0x8000000000000000u;

void WriteReadOnly()
{
    auto* target = const_cast<int*>(&readOnly);
    asm("" : "+r"(target)); // the compiler may not assume what is there
    *static_cast<volatile int*>(target) = 2;
}

void ReadUnmapped()
{
    (void)*reinterpret_cast<volatile int*>(unmapped);
}

void WriteNonCanonical()
{
    *reinterpret_cast<volatile int*>(nonCanonical) = 1;
}

void JumpToUnmapped()
{
    reinterpret_cast<void (*)()>(unmapped)();
}

// The program's way of running a handler, in the child.
template <void (*Handler)()>
void RunAsHandler()
{
    InstallFaultTranslation();
    RunHandlerCode(Handler);
}

constexpr const char* CannotWatch = "this process cannot watch a child (it is traced itself, or the system forbids it)";

TEST(HandlerAccessViolation, EndsTheProcessAsACrashAtTheAddressTheHandlerTouched)
{
    struct Case {
        const char* name;
        void (*child)();
        std::optional<std::uintptr_t> address;
    };
    const Case cases[] = {
        {"a write to read-only data", RunAsHandler<WriteReadOnly>, reinterpret_cast<std::uintptr_t>(&readOnly)},
        {"a read of an unmapped page", RunAsHandler<ReadUnmapped>, unmapped},
        {"a write to a non-canonical address", RunAsHandler<WriteNonCanonical>, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto ending = RunInWatchedChild(c.child);
        if (!ending)
            GTEST_SKIP() << CannotWatch;
        EXPECT_TRUE(ending->accessViolation) << c.name;
        EXPECT_EQ(ending->address, c.address) << c.name;
    }
}

// The fault hook looks at the faulting instruction's bytes; at an address that
// cannot be read, looking must not fault in turn, which would end the process at
// the hook's own instruction.
TEST(HandlerAccessViolation, AJumpToUnmappedMemoryEndsAsACrashThere)
{
    const auto ending = RunInWatchedChild(RunAsHandler<JumpToUnmapped>);
    if (!ending)
        GTEST_SKIP() << CannotWatch;
    EXPECT_TRUE(ending->accessViolation);
    EXPECT_EQ(ending->instruction, unmapped);
    EXPECT_EQ(ending->address, unmapped);
}

} // namespace
