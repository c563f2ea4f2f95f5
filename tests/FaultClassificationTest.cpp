#include "FloatingPoint.h"
#include "ProcessorFault.h"
#include "TimedComputation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

// Code the compiler sets apart in sections of their own; outside the anonymous
// namespace, where the first two would be local functions like any other.
inline int InlineOwnCode(int value)
{
    return value + 1;
}

template <int N>
int TemplateOwnCode()
{
    return N;
}

[[gnu::cold, gnu::noinline]] int ColdOwnCode(int value)
{
    return value - 1;
}

namespace {

// Code of the program's own (this test's), and code of the C++ run-time.
void OwnCode() {}
const void* const own = reinterpret_cast<const void*>(&OwnCode);
const void* const library = reinterpret_cast<const void*>(&std::terminate);

TEST(ClassifyFault, TranslatesOnlyTheHandlersOwnFaultsAndDoesTheirClockReadsForOthers)
{
    using K = FaultKind;
    using A = FaultAction;
    struct Case {
        FaultFacts facts; // kind, in a handler, delivered at, raised by the x87 at, at a counter read
        A action;
        const char* message;
    };
    const Case cases[] = {
        {{K::PrivilegedInstruction, true, own, nullptr, true}, A::Translate, "Privileged instruction"},
        {{K::PrivilegedInstruction, true, own, nullptr, false}, A::Translate, "Privileged instruction"},
        {{K::IllegalInstruction, true, own, nullptr, false}, A::Translate, "External exception C000001D"},
        {{K::FloatDivideByZero, true, own, nullptr, false}, A::Translate, "Floating point division by zero"},
        {{K::FloatInvalid, true, own, nullptr, false}, A::Translate, "Invalid floating point operation"},
        {{K::FloatOverflow, true, own, nullptr, false}, A::Translate, "Floating point overflow"},
        {{K::FloatDivideByZero, true, own, own, false}, A::Translate, "Floating point division by zero"},
        // The clock's own counter reads while the program forbids the counter.
        {{K::PrivilegedInstruction, true, library, nullptr, true}, A::EmulateCounterRead, nullptr},
        {{K::PrivilegedInstruction, false, own, nullptr, true}, A::EmulateCounterRead, nullptr},
        // Memory faults, and everything outside the handlers, end the process.
        {{K::MemoryAccess, true, own, nullptr, false}, A::Fatal, nullptr},
        {{K::OtherFloat, true, own, nullptr, false}, A::Fatal, nullptr},
        {{K::Other, true, own, nullptr, false}, A::Fatal, nullptr},
        {{K::IllegalInstruction, false, own, nullptr, false}, A::Fatal, nullptr},
        {{K::FloatDivideByZero, false, library, nullptr, false}, A::Fatal, nullptr},
        {{K::PrivilegedInstruction, false, library, nullptr, false}, A::Fatal, nullptr},
        // A handler's call into a library: its code cannot be unwound from a fault.
        {{K::FloatDivideByZero, true, library, nullptr, false}, A::Fatal, nullptr},
        {{K::FloatInvalid, true, library, nullptr, false}, A::Fatal, nullptr},
        {{K::PrivilegedInstruction, true, library, nullptr, false}, A::Fatal, nullptr},
        {{K::IllegalInstruction, true, library, nullptr, false}, A::Fatal, nullptr},
        // An x87 exception raised by the handler's own code and delivered at the next
        // x87 instruction, in a library it called; and raised in a library, delivered
        // after the call in the handler's code.
        {{K::FloatDivideByZero, true, library, own, false}, A::Fatal, nullptr},
        {{K::FloatInvalid, true, own, library, false}, A::Fatal, nullptr},
        // An x87 exception left behind does not decide a fault of another kind.
        {{K::IllegalInstruction, true, own, library, false}, A::Translate, "External exception C000001D"},
    };
    int row = 0;
    for (const Case& c : cases) {
        const FaultVerdict verdict = ClassifyFault(c.facts);
        EXPECT_EQ(verdict.action, c.action) << "row " << row;
        EXPECT_EQ(std::string(verdict.message ? verdict.message : ""), c.message ? c.message : "") << "row " << row;
        ++row;
    }
}

// The x87 names the instruction that raised an exception only while one it does not
// mask is pending; otherwise its last instruction is only the last it ran, and some
// processors keep none at all then. A saved state that kept only the low half of the
// address has it completed from the instruction the trap was delivered at.
TEST(ClassifyFault, TakesTheX87sLastInstructionOnlyWhileAnExceptionItDoesNotMaskIsPending)
{
    constexpr std::uint64_t last = 0x5612'0040'1000;
    constexpr std::uint64_t delivered = 0x5612'0040'1008;
    constexpr std::uint64_t lowHalf = 0xFFFF'FFFF;
    const auto at = [](std::uint64_t address) { return reinterpret_cast<const void*>(address); };
    struct Case {
        const char* name;
        std::uint16_t control;
        std::uint16_t status;
        std::uint64_t last;
        std::uint64_t delivered;
        const void* raisedAt;
    };
    const Case cases[] = {
        {"division by zero pending, not masked", ProgramFpuState.control, FpuFlag::ZeroDivide, last, delivered,
         at(last)},
        {"nothing pending", ProgramFpuState.control, 0, last, delivered, nullptr},
        {"division by zero pending, masked", AbiFpuState.control, FpuFlag::ZeroDivide, last, delivered, nullptr},
        {"division by zero pending, no instruction kept", ProgramFpuState.control, FpuFlag::ZeroDivide, 0, delivered,
         nullptr},
        {"only the address's low half kept", ProgramFpuState.control, FpuFlag::ZeroDivide, last & lowHalf, delivered,
         at(last)},
        {"a program loaded below 4 GiB", ProgramFpuState.control, FpuFlag::ZeroDivide, 0x401000, 0x401008,
         at(0x401000)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X87RaisingInstruction(c.control, c.status, c.last, at(c.delivered)), c.raisedAt) << c.name;
}

// The program's own code is what was compiled from its sources: this test, the
// platform's, the measurements', and what the compiler puts apart from a source's
// plain functions (each in a section of its own: one copy of an inline function with
// external linkage or of a template instance is kept of all that include it, and code
// that seldom runs goes to the end); not the run-times nor GoogleTest, which were not
// built to be unwound from a fault, also where they are linked into the executable.
TEST(OwnCode, IsTheProgramsCompiledSourcesAndNoRunTime)
{
    struct Case {
        const char* name;
        const void* code;
        bool own;
    };
    const Case cases[] = {
        {"this test's function", own, true},
        {"an inline function with external linkage", reinterpret_cast<const void*>(&InlineOwnCode), true},
        {"a template instance", reinterpret_cast<const void*>(&TemplateOwnCode<3>), true},
        {"a function that seldom runs", reinterpret_cast<const void*>(&ColdOwnCode), true},
        {"the platform's", reinterpret_cast<const void*>(&ClassifyFault), true},
        {"the measurements'", reinterpret_cast<const void*>(&ProcessTimeText), true},
        {"the C++ run-time's", library, false},
        {"the C run-time's", reinterpret_cast<const void*>(static_cast<long double (*)(const char*, char**)>(&std::strtold)), false},
        {"GoogleTest's", reinterpret_cast<const void*>(static_cast<void (*)(int*, char**)>(&testing::InitGoogleTest)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InOwnCode(c.code), c.own) << c.name;
}

TEST(ClassifyFault, KnowsThePrivilegedInstructionsAndTheX87s)
{
    struct Case {
        unsigned char code[4];
        bool privileged;
        bool counterRead;
        bool x87;
    };
    const Case cases[] = {
        {{0x0F, 0x31, 0x90, 0x90}, true, true, false},   // RDTSC
        {{0x0F, 0x01, 0xF9, 0x90}, true, true, false},   // RDTSCP
        {{0xF4, 0x90, 0x90, 0x90}, true, false, false},  // HLT
        {{0xFA, 0x90, 0x90, 0x90}, true, false, false},  // CLI
        {{0xEC, 0x90, 0x90, 0x90}, true, false, false},  // IN AL, DX
        {{0x0F, 0x32, 0x90, 0x90}, true, false, false},  // RDMSR
        {{0x0F, 0x0B, 0x90, 0x90}, false, false, false}, // UD2
        {{0x0F, 0x01, 0xD0, 0x90}, false, false, false}, // XGETBV
        {{0x8B, 0x00, 0x90, 0x90}, false, false, false}, // MOV EAX, [RAX]
        {{0xD8, 0x30, 0x90, 0x90}, false, false, true},  // FDIV DWORD PTR [RAX]
        {{0xDF, 0x28, 0x90, 0x90}, false, false, true},  // FILD QWORD PTR [RAX]
        {{0x41, 0xDB, 0x28, 0x90}, false, false, true},  // FLD TBYTE PTR [R8]
        {{0x9B, 0x90, 0x90, 0x90}, false, false, true},  // WAIT
        {{0xF2, 0x0F, 0x5E, 0xC1}, false, false, false}, // DIVSD XMM0, XMM1
        {{0x66, 0x0F, 0x5E, 0xC1}, false, false, false}, // DIVPD XMM0, XMM1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPrivilegedInstruction(c.code), c.privileged) << std::hex << int(c.code[0]) << ' ' << int(c.code[1]);
        EXPECT_EQ(IsCounterRead(c.code), c.counterRead) << std::hex << int(c.code[0]) << ' ' << int(c.code[1]);
        EXPECT_EQ(IsX87Instruction(c.code), c.x87) << std::hex << int(c.code[0]) << ' ' << int(c.code[1]);
    }
}

} // namespace
