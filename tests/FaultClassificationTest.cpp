#include "ProcessorFault.h"
#include "TimedComputation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <string>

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

// The program's own code is what was compiled from its sources: this test, the
// platform's, the measurements', and the inline functions they instantiated; not
// the run-times nor GoogleTest, which were not built to be unwound from a fault,
// also where they are linked into the executable.
inline int InlineOwnCode(int value)
{
    return value + 1;
}

TEST(OwnCode, IsTheProgramsCompiledSourcesAndNoRunTime)
{
    struct Case {
        const char* name;
        const void* code;
        bool own;
    };
    const Case cases[] = {
        {"this test's function", own, true},
        {"an inline function instantiated here", reinterpret_cast<const void*>(&InlineOwnCode), true},
        {"the platform's", reinterpret_cast<const void*>(&ClassifyFault), true},
        {"the measurements'", reinterpret_cast<const void*>(&ProcessTimeText), true},
        {"the C++ run-time's", library, false},
        {"the C run-time's", reinterpret_cast<const void*>(static_cast<long double (*)(const char*, char**)>(&std::strtold)), false},
        {"GoogleTest's", reinterpret_cast<const void*>(static_cast<void (*)(int*, char**)>(&testing::InitGoogleTest)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InOwnCode(c.code), c.own) << c.name;
}

TEST(ClassifyFault, KnowsThePrivilegedInstructions)
{
    struct Case {
        unsigned char code[3];
        bool privileged;
        bool counterRead;
    };
    const Case cases[] = {
        {{0x0F, 0x31, 0x90}, true, true},  // RDTSC
        {{0x0F, 0x01, 0xF9}, true, true},  // RDTSCP
        {{0xF4, 0x90, 0x90}, true, false}, // HLT
        {{0xFA, 0x90, 0x90}, true, false}, // CLI
        {{0xEC, 0x90, 0x90}, true, false}, // IN AL, DX
        {{0x0F, 0x32, 0x90}, true, false}, // RDMSR
        {{0x0F, 0x0B, 0x90}, false, false}, // UD2
        {{0x0F, 0x01, 0xD0}, false, false}, // XGETBV
        {{0x8B, 0x00, 0x90}, false, false}, // MOV EAX, [RAX]
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPrivilegedInstruction(c.code), c.privileged) << std::hex << int(c.code[0]) << ' ' << int(c.code[1]);
        EXPECT_EQ(IsCounterRead(c.code), c.counterRead) << std::hex << int(c.code[0]) << ' ' << int(c.code[1]);
    }
}

} // namespace
