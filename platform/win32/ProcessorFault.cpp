// The fault hook on Windows: a vectored exception handler that tells ClassifyFault
// what happened and, for a fault it translates, redirects the faulting thread into
// a function that throws the ProcessorFault. Throwing from the handler itself would
// not unwind into the program (it runs on the system's dispatch frames); a call
// made to look as if the faulting instruction had made it does, because
// -fnon-call-exceptions puts that instruction into the unwind tables.
#include "ProcessorFault.h"

#include "FloatExceptions.h"
#include "FloatingPoint.h"
#include "StartupFailure.h"

#include <windows.h>

#include <cstdint>

namespace {

// EXCEPTION_RECORD::ExceptionInformation[0] of an access violation at an address
// that is not executable.
constexpr ULONG_PTR ExecuteAccess = 8;
// Added to the faulting instruction's address to make the trampoline's return address.
constexpr DWORD64 InsideFaultingInstruction = 1;

// The message the redirected thread throws; one fault at a time per thread.
thread_local const char* pendingMessage = nullptr;

} // namespace

// Called only from the trampoline's assembly, which link-time optimisation does not
// read: kept, under its own name.
extern "C" [[noreturn, gnu::used, gnu::externally_visible]] void QuarzikThrowPendingFault()
{
    throw ProcessorFault(pendingMessage);
}

// Entered in place of the faulting instruction with a return address pushed the way
// a call from there would have left it. The return address is the faulting
// instruction's second byte, not its first: the C++ personality looks up the
// cleanups for the byte before a return address (SEH frames do not say they were
// interrupted rather than calling), and the faulting instruction's own byte lies in
// its own exception region. The first would give the region of the instruction
// before, which may be another: a destructor skipped, or run twice. The stack there
// may be aligned to 8 rather than 16 (a function without a frame of its own), so
// the trampoline aligns it behind a frame pointer, which the unwinder follows back.
extern "C" void QuarzikFaultTrampoline();
asm(R"(
    .text
    .p2align 4
    .globl QuarzikFaultTrampoline
    .def QuarzikFaultTrampoline; .scl 2; .type 32; .endef
    .seh_proc QuarzikFaultTrampoline
QuarzikFaultTrampoline:
    pushq %rbp
    .seh_pushreg %rbp
    movq %rsp, %rbp
    .seh_setframe %rbp, 0
    .seh_endprologue
    andq $-16, %rsp
    subq $32, %rsp
    call QuarzikThrowPendingFault
    int3
    .seh_endproc
)");

namespace {

FaultKind FloatKind(unsigned raised)
{
    if (raised & FpuFlag::Invalid)
        return FaultKind::FloatInvalid;
    if (raised & FpuFlag::ZeroDivide)
        return FaultKind::FloatDivideByZero;
    if (raised & FpuFlag::Overflow)
        return FaultKind::FloatOverflow;
    return FaultKind::OtherFloat;
}

// The SSE exceptions raised and not masked. Flags the x87 still holds are not this
// trap's: they were raised by other code, whose next x87 instruction reports them.
unsigned RaisedSse(const CONTEXT& context)
{
    const unsigned mxcsr = context.MxCsr;
    return mxcsr & FpuFlag::All & ~(mxcsr >> Mxcsr::MaskShift);
}

FaultKind KindOf(const EXCEPTION_RECORD& record, const CONTEXT& context)
{
    const auto* instruction = static_cast<const unsigned char*>(record.ExceptionAddress);
    switch (record.ExceptionCode) {
    case EXCEPTION_PRIV_INSTRUCTION:
        return FaultKind::PrivilegedInstruction;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return FaultKind::IllegalInstruction;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        return FaultKind::FloatDivideByZero;
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_STACK_CHECK:
        return FaultKind::FloatInvalid;
    case EXCEPTION_FLT_OVERFLOW:
        return FaultKind::FloatOverflow;
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
        return FaultKind::OtherFloat;
    case FloatException::SseMultipleFaults:
    case FloatException::SseMultipleTraps:
        return FloatKind(RaisedSse(context));
    case EXCEPTION_ACCESS_VIOLATION:
        // A general protection fault: some systems report an instruction user mode
        // may not run (the forbidden counter read) as an access violation. Code
        // that could not be executed is not read.
        if (record.NumberParameters >= 1 && record.ExceptionInformation[0] != ExecuteAccess
            && IsPrivilegedInstruction(instruction))
            return FaultKind::PrivilegedInstruction;
        return FaultKind::MemoryAccess;
    default:
        return FaultKind::Other;
    }
}

// An x87 exception is delivered at the next x87 instruction; for an x87 trap, the
// one that raised it is in the saved FPU state (its 64-bit instruction pointer spans
// the offset, selector and reserved words of the 32-bit layout). Which unit trapped
// is told by the instruction the trap was delivered at, not by the exception's code;
// any other fault is not the x87's, whatever flags it still holds.
const void* X87Raiser(const EXCEPTION_RECORD& record, const CONTEXT& context)
{
    const auto* instruction = static_cast<const unsigned char*>(record.ExceptionAddress);
    if (!IsFloatTrap(record.ExceptionCode) || !IsX87Instruction(instruction))
        return nullptr;
    const XMM_SAVE_AREA32& fpu = context.FltSave;
    const std::uint64_t pointer = std::uint64_t{fpu.ErrorOffset} | std::uint64_t{fpu.ErrorSelector} << 32
                                  | std::uint64_t{fpu.Reserved2} << 48;
    return X87RaisingInstruction(fpu.ControlWord, fpu.StatusWord, pointer, instruction);
}

// The flags that raised the exception would raise it again at the next x87
// instruction or under the program's settings restored after it.
void ClearFloatingPointFlags(CONTEXT& context)
{
    context.FltSave.StatusWord &= WORD(~(FpuFlag::All | X87Status::StackFault | X87Status::ErrorSummary | X87Status::Busy));
    context.FltSave.MxCsr &= ~Mxcsr::Flags;
    context.MxCsr &= ~Mxcsr::Flags;
}

void RedirectToThrow(CONTEXT& context, const char* message)
{
    pendingMessage = message;
    ClearFloatingPointFlags(context);
    context.Rsp -= sizeof(DWORD64);
    *reinterpret_cast<DWORD64*>(context.Rsp) = context.Rip + InsideFaultingInstruction;
    context.Rip = reinterpret_cast<DWORD64>(&QuarzikFaultTrampoline);
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    CONTEXT& context = *exception->ContextRecord;
    const FaultKind kind = KindOf(record, context);
    if (kind == FaultKind::Other) // C++ exceptions among them
        return EXCEPTION_CONTINUE_SEARCH;
    const auto* instruction = static_cast<const unsigned char*>(record.ExceptionAddress);
    const FaultVerdict verdict
        = ClassifyFault({kind, InProgramCode(), instruction, X87Raiser(record, context),
                         kind == FaultKind::PrivilegedInstruction && IsCounterRead(instruction)});
    // Windows has no way to allow the counter read for a moment, so there is
    // nothing to emulate; everything not translated is the system's to handle,
    // and ends the process.
    if (verdict.action != FaultAction::Translate)
        return EXCEPTION_CONTINUE_SEARCH;
    RedirectToThrow(context, verdict.message);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// 64-bit Windows may swallow an exception that leaves a window procedure called
// back from the kernel; a crash must stay a crash.
void KeepCallbackExceptions()
{
    using GetPolicy = BOOL(WINAPI*)(LPDWORD);
    using SetPolicy = BOOL(WINAPI*)(DWORD);
    constexpr DWORD CallbackFilterEnabled = 0x1; // PROCESS_CALLBACK_FILTER_ENABLED
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto get = reinterpret_cast<GetPolicy>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetProcessUserModeExceptionPolicy")));
    const auto set = reinterpret_cast<SetPolicy>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessUserModeExceptionPolicy")));
    DWORD flags = 0;
    if (get && set && get(&flags))
        set(flags & ~CallbackFilterEnabled);
}

} // namespace

void InstallFaultTranslation()
{
    static const bool installed = [] {
        KeepCallbackExceptions();
        return AddVectoredExceptionHandler(1, OnException) != nullptr;
    }();
    if (!installed)
        FailStartup("The processor fault handler could not be installed", int(GetLastError()));
}

// The handler leaves nothing blocked behind on Windows.
void RecoverFromFault()
{
}
