/*
 * Switches a thread between the program's and the toolkit's x87 and SSE settings through nested
 * scopes. Each scope saves the current settings and the thread's flag and restores both on exit,
 * so scopes must end in reverse order. Until RememberToolkitFpuState runs, the toolkit gets the
 * defaults set here.
 */
#include "FloatingPoint.h"

namespace {

constexpr std::uint32_t MxcsrFlags = 0x3F;
FpuState toolkitState{0x037F, 0x1F80};
// Per thread: a fault on one of the toolkit's own threads is never the program's.
thread_local bool inProgramCode = false;

} // namespace

FpuState CurrentFpuState()
{
    FpuState state;
    asm volatile("fnstcw %0" : "=m"(state.control));
    asm volatile("stmxcsr %0" : "=m"(state.mxcsr));
    return state;
}

void LoadFpuState(const FpuState& state)
{
    // For example, 0x1FA1 is loaded as 0x1F80: the low six flag bits go, the rest stays.
    const std::uint32_t mxcsr = state.mxcsr & ~MxcsrFlags;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(state.control));
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

void RememberToolkitFpuState()
{
    toolkitState = CurrentFpuState();
}

bool InProgramCode()
{
    return inProgramCode;
}

ProgramFpuScope::ProgramFpuScope()
    : saved_(CurrentFpuState()), wasInProgramCode_(inProgramCode)
{
    LoadFpuState(ProgramFpuState);
    inProgramCode = true;
}

ProgramFpuScope::~ProgramFpuScope()
{
    inProgramCode = wasInProgramCode_;
    LoadFpuState(saved_);
}

void ProgramFpuScope::RaisePending()
{
    asm volatile("fwait" : : : "memory");
}

void ProgramFpuScope::Reset()
{
    LoadFpuState(ProgramFpuState);
}

ToolkitFpuScope::ToolkitFpuScope()
    : saved_(CurrentFpuState()), wasInProgramCode_(inProgramCode)
{
    // Must precede the two steps below: LoadFpuState would discard a pending x87 exception, and a
    // cleared flag would keep it from being translated.
    ProgramFpuScope::RaisePending();
    inProgramCode = false;
    LoadFpuState(toolkitState);
}

ToolkitFpuScope::~ToolkitFpuScope()
{
    LoadFpuState(saved_);
    inProgramCode = wasInProgramCode_;
}
