// Processor faults raised by the program's own handlers become C++ exceptions with
// the message the user sees: a forbidden counter read or another privileged
// instruction, an undefined instruction, a floating-point trap. The decision is
// ClassifyFault's, the same on every platform; the platform's fault hook
// (ProcessorFault.cpp in platform/linux and platform/win32) only gathers the
// facts and carries the decision out.
#pragma once

#include <cstdint>
#include <exception>

class ProcessorFault : public std::exception {
public:
    explicit ProcessorFault(const char* message) : message_(message) {}
    const char* what() const noexcept override { return message_; }

private:
    const char* message_;
};

// What the processor reported, in the platform's words translated.
enum class FaultKind {
    PrivilegedInstruction, // a general protection fault at an instruction user mode may not run
    IllegalInstruction,
    FloatDivideByZero,
    FloatInvalid,
    FloatOverflow,
    OtherFloat,      // underflow, inexact, denormal: masked by the program, never expected
    MemoryAccess,    // an access violation of any kind
    Other,
};

enum class FaultAction {
    Translate,        // throw a ProcessorFault with the message
    EmulateCounterRead, // do the forbidden read for the platform's own code and go on
    Fatal,            // leave it to the system: the process ends as a crash
};

struct FaultVerdict {
    FaultAction action;
    const char* message = nullptr; // with Translate
};

struct FaultFacts {
    FaultKind kind;
    bool inHandler;          // the program's handler code was running (its settings in force)
    const void* deliveredAt; // where the processor stopped: a translated fault is thrown from here
    const void* x87RaisedAt; // for an x87 trap, the x87 instruction that raised it, which the x87
                             // reports only at its next instruction; nullptr for any other fault,
                             // whatever the x87 holds (an SSE trap leaves its pending flags be)
    bool counterRead;        // the faulting instruction is RDTSC or RDTSCP
};

// Translates only a fault of the program's own code while a handler runs: raised
// in its own code and delivered there, for an x87 exception is delivered at the
// next x87 instruction, which may lie in a library the handler called, or be the
// program's after a library raised it. A fault inside a library, even a
// floating-point trap under the program's settings, stays fatal.
FaultVerdict ClassifyFault(const FaultFacts& facts);

// Whether `instruction` lies in the program's own code: what was compiled from its
// own sources, with -fnon-call-exceptions, which alone can be unwound from any
// instruction. The linker gathers it in a section of its own (cmake/OwnCode.ld);
// the C and C++ run-times and GoogleTest are not in it, also where they are linked
// into the executable (on Windows).
bool InOwnCode(const void* instruction);

// The x87's exception flags that are raised and not masked, from its saved words.
unsigned X87Unmasked(std::uint16_t control, std::uint16_t status);

// From the x87's saved state: its last instruction when it raised an exception it
// does not mask (the one delivered now, at `deliveredAt`), nullptr otherwise. A
// saved state may keep only the low 32 bits of that address (the x87's 32-bit
// layout: seen on Linux when the thread was stopped between the trap and its
// signal); an address with its upper half zero is then taken to lie in the same
// 4 GiB as the instruction the trap was delivered at.
const void* X87RaisingInstruction(std::uint16_t control, std::uint16_t status, std::uint64_t lastInstruction,
                                  const void* deliveredAt);

// x86 decoding of the instruction at `code`, as far as the classification needs it.
bool IsCounterRead(const unsigned char* code);
// Instructions that fault in user mode with a general protection fault: HLT, CLI,
// STI, IN, OUT, RDMSR, WRMSR, and the counter reads when the system forbids them.
bool IsPrivilegedInstruction(const unsigned char* code);
// An x87 instruction, or the WAIT that reports its pending exceptions: where the x87
// delivers a trap (SSE's are delivered at their own instructions).
bool IsX87Instruction(const unsigned char* code);
// Length in bytes of a counter read at `code` (2 or 3).
int CounterReadLength(const unsigned char* code);

// Installs the platform's fault hook; before the platform itself starts.
void InstallFaultTranslation();

// After a ProcessorFault was caught: whatever the platform's hook left behind
// (a blocked signal) is undone.
void RecoverFromFault();
