#include "FloatingPoint.h"

namespace {

// Until the platform says otherwise.
FpuState platformState = AbiFpuState;
// Per thread: a fault on one of the platform's own threads is never the program's.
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
    const std::uint32_t mxcsr = state.mxcsr & ~Mxcsr::Flags;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(state.control));
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

void RememberPlatformFpuState()
{
    platformState = CurrentFpuState();
}

bool InProgramCode()
{
    return inProgramCode;
}

FpuScope::FpuScope(Settings settings)
    : saved_(CurrentFpuState()), wasInProgramCode_(inProgramCode)
{
    if (settings == Program) {
        LoadFpuState(ProgramFpuState);
        inProgramCode = true;
    } else {
        // A trap the program's last instruction left pending belongs to the program.
        RaisePending();
        inProgramCode = false;
        LoadFpuState(platformState);
    }
}

FpuScope::~FpuScope()
{
    inProgramCode = wasInProgramCode_;
    LoadFpuState(saved_);
}

void FpuScope::RaisePending()
{
    asm volatile("fwait" : : : "memory");
}

void FpuScope::ResetProgramSettings()
{
    // An x87 fault leaves the operands of the faulting instruction on the register
    // stack, which unwinding does not pop; eight faults later every push would
    // overflow it. The compiled code expects it empty outside an expression.
    asm volatile("fninit");
    LoadFpuState(ProgramFpuState);
}
