// Runs a function in a child process watched from outside, as a debugger watches
// it, and says how the child ended: by an access violation, a floating-point trap
// or otherwise, where the
// processor was, and the data address the system reported. Each system's half:
// tests/linux/ChildEnding.cpp (ptrace), tests/wine/ChildEnding.cpp (the Win32
// debugging interface). What the function does is the test's.
#pragma once

#include <cstdint>
#include <optional>

struct ChildEnding {
    // The child ended as the system ends a process on an access violation it was
    // left with (SIGSEGV; the exception's own code as exit code on Windows).
    bool accessViolation = false;
    // The child ended as the system ends a process on a floating-point trap it was
    // left with (SIGFPE; on Windows a floating-point exception's code as exit code).
    bool floatingPointTrap = false;
    // The data address the system reported for that last fault; nothing where it
    // reports none (a non-canonical address is a general protection fault).
    std::optional<std::uintptr_t> address;
    // The faulting instruction's address (of the last access violation or
    // floating-point trap).
    std::uintptr_t instruction = 0;
    // Where the child's executable starts. It is this test program, but may be
    // loaded at another address: its code lies at the same offsets from there as
    // this process's from ImageStart().
    std::uintptr_t imageStart = 0;
};

// Where this process's executable starts.
std::uintptr_t ImageStart();

// Runs body in a child process to its end. Nothing where this process cannot watch
// a child: it is traced itself, or the system forbids it.
std::optional<ChildEnding> RunInWatchedChild(void (*body)());
