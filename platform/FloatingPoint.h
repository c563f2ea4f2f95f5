// The floating-point settings the program's own work runs with, and the switch
// between them and the toolkit's. Ours: 64-bit mantissa, round to nearest, traps for
// invalid operation, division by zero and overflow (x87 and SSE alike). The toolkit
// and its libraries always run with their own settings, every trap masked.
#pragma once

#include <cstdint>

struct FpuState {
    std::uint16_t control = 0; // x87 control word
    std::uint32_t mxcsr = 0;   // SSE control and status
};

// x87: precision 64 bits, nearest, only denormal, underflow and precision masked
// (bit 6 is reserved and always reads as set). SSE: the same three traps, nothing
// flushed to zero.
inline constexpr FpuState ProgramFpuState{0x1372, 0x1900};

FpuState CurrentFpuState();

// Loads a state with every pending exception flag cleared first, so a flag left
// behind under masked settings cannot fire once a trap is unmasked.
void LoadFpuState(const FpuState& state);

// The settings the toolkit runs with; taken when the application starts.
void RememberToolkitFpuState();

// True while the program's own code runs, i.e. while its settings are in force;
// the fault translation acts only then.
bool InProgramCode();

// Runs the program's code with its settings and hands the toolkit's back on exit.
class ProgramFpuScope {
public:
    ProgramFpuScope();
    ~ProgramFpuScope();
    ProgramFpuScope(const ProgramFpuScope&) = delete;
    ProgramFpuScope& operator=(const ProgramFpuScope&) = delete;

    // An x87 exception is delivered at the next x87 instruction; this makes it
    // happen here, inside the program's code, rather than after the scope ends.
    static void RaisePending();
    // After a fault: the program's settings again, flags cleared.
    static void Reset();

private:
    FpuState saved_;
    bool wasInProgramCode_;
};

// For the stretches where the program's code calls into the toolkit.
class ToolkitFpuScope {
public:
    ToolkitFpuScope();
    ~ToolkitFpuScope();
    ToolkitFpuScope(const ToolkitFpuScope&) = delete;
    ToolkitFpuScope& operator=(const ToolkitFpuScope&) = delete;

private:
    FpuState saved_;
    bool wasInProgramCode_;
};
