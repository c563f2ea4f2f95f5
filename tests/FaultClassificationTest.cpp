#include "ProcessorFault.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ClassifyFault, TranslatesOnlyTheHandlersOwnFaultsAndDoesTheirClockReadsForOthers)
{
    using K = FaultKind;
    using A = FaultAction;
    struct Case {
        FaultFacts facts; // kind, in a handler, in own code, at a counter read
        A action;
        const char* message;
    };
    const Case cases[] = {
        {{K::PrivilegedInstruction, true, true, true}, A::Translate, "Privileged instruction"},
        {{K::PrivilegedInstruction, true, true, false}, A::Translate, "Privileged instruction"},
        {{K::IllegalInstruction, true, true, false}, A::Translate, "External exception C000001D"},
        {{K::FloatDivideByZero, true, true, false}, A::Translate, "Floating point division by zero"},
        {{K::FloatInvalid, true, true, false}, A::Translate, "Invalid floating point operation"},
        {{K::FloatOverflow, true, true, false}, A::Translate, "Floating point overflow"},
        // The clock's own counter reads while the program forbids the counter.
        {{K::PrivilegedInstruction, true, false, true}, A::EmulateCounterRead, nullptr},
        {{K::PrivilegedInstruction, false, true, true}, A::EmulateCounterRead, nullptr},
        // Memory faults, and everything outside the handlers, end the process.
        {{K::MemoryAccess, true, true, false}, A::Fatal, nullptr},
        {{K::OtherFloat, true, true, false}, A::Fatal, nullptr},
        {{K::Other, true, true, false}, A::Fatal, nullptr},
        {{K::IllegalInstruction, false, true, false}, A::Fatal, nullptr},
        {{K::FloatDivideByZero, false, false, false}, A::Fatal, nullptr},
        {{K::PrivilegedInstruction, false, false, false}, A::Fatal, nullptr},
        // A handler's call into a library: its code cannot be unwound from a fault.
        {{K::FloatDivideByZero, true, false, false}, A::Fatal, nullptr},
        {{K::FloatInvalid, true, false, false}, A::Fatal, nullptr},
        {{K::PrivilegedInstruction, true, false, false}, A::Fatal, nullptr},
        {{K::IllegalInstruction, true, false, false}, A::Fatal, nullptr},
    };
    int row = 0;
    for (const Case& c : cases) {
        const FaultVerdict verdict = ClassifyFault(c.facts);
        EXPECT_EQ(verdict.action, c.action) << "row " << row;
        EXPECT_EQ(std::string(verdict.message ? verdict.message : ""), c.message ? c.message : "") << "row " << row;
        ++row;
    }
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
