// The fault hook on Linux: SIGSEGV, SIGILL and SIGFPE handlers that tell
// ClassifyFault what happened and carry out its verdict. A translated fault leaves
// the handler by a C++ exception, which -fnon-call-exceptions lets unwind through
// the faulting instruction.
#include "ProcessorFault.h"

#include "FloatingPoint.h"
#include "StartupFailure.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/uio.h>
#include <sysexits.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int FaultSignals[] = {SIGSEGV, SIGILL, SIGFPE};

// As many bytes of an instruction as the classification looks at.
constexpr std::size_t DecodedBytes = 3;

// The bytes at the faulting instruction, copied by the kernel so that an address
// that cannot be read (a jump to unmapped memory) gives no bytes instead of a fault
// inside this handler, which would end the process with the handler's address in
// place of the real one. Bytes past the end of what is readable read as zero, which
// starts no instruction the classification knows.
struct InstructionBytes {
    unsigned char code[DecodedBytes] = {};
    bool readable = false;
};

// `fetchFault` is the address a SIGSEGV reports, nullptr for other signals.
InstructionBytes ReadInstruction(const unsigned char* instruction, const void* fetchFault)
{
    InstructionBytes bytes;
    const iovec local{bytes.code, DecodedBytes};
    const iovec remote{const_cast<unsigned char*>(instruction), DecodedBytes};
    const int savedErrno = errno;
    const ssize_t copied = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    const bool cannotCopy = copied < 0 && errno != EFAULT; // a sandbox that forbids the call
    errno = savedErrno;
    if (cannotCopy) {
        // Then the bytes are read directly, unless fetching them was the fault (a
        // jump to unmapped or non-executable memory reports an address among them).
        // What a read can still meet: the end of the mapping right after an
        // instruction shorter than the bytes looked at, a case of such sandboxes only.
        const auto first = reinterpret_cast<std::uintptr_t>(instruction);
        const auto fault = reinterpret_cast<std::uintptr_t>(fetchFault);
        if (fetchFault && fault - first < DecodedBytes)
            return bytes;
        for (std::size_t at = 0; at < DecodedBytes; ++at)
            bytes.code[at] = instruction[at];
        bytes.readable = true;
    } else {
        bytes.readable = copied > 0;
    }
    return bytes;
}

// The processor's number for the x87's floating-point error (#MF); SSE's is 19 (#XM).
constexpr greg_t X87FloatingPointError = 16;

// For an x87 trap, the instruction that raised it, from the interrupted code's x87
// state, which the kernel saved for the handler. Any other fault, an SSE trap among
// them, is not the x87's, whatever flags it still holds.
const void* X87Raiser(const mcontext_t& machine)
{
    const _libc_fpstate* x87 = machine.fpregs;
    if (machine.gregs[REG_TRAPNO] != X87FloatingPointError || !x87)
        return nullptr;
    return X87RaisingInstruction(x87->cwd, x87->swd, x87->rip, reinterpret_cast<const void*>(machine.gregs[REG_RIP]));
}

FaultKind KindOf(int signal, int code, const unsigned char* instruction)
{
    switch (signal) {
    case SIGSEGV:
        // A privileged instruction is a general protection fault, which the kernel
        // reports without an address code; a memory fault carries SEGV_MAPERR or
        // SEGV_ACCERR, or SI_KERNEL for a non-canonical address at some other
        // instruction.
        return code == SI_KERNEL && IsPrivilegedInstruction(instruction) ? FaultKind::PrivilegedInstruction
                                                                        : FaultKind::MemoryAccess;
    case SIGILL:
        return FaultKind::IllegalInstruction;
    case SIGFPE:
        switch (code) {
        case FPE_FLTDIV:
            return FaultKind::FloatDivideByZero;
        case FPE_FLTINV:
            return FaultKind::FloatInvalid;
        case FPE_FLTOVF:
            return FaultKind::FloatOverflow;
        case FPE_FLTUND:
        case FPE_FLTRES:
            return FaultKind::OtherFloat;
        default:
            return FaultKind::Other;
        }
    default:
        return FaultKind::Other;
    }
}

// A sandbox may forbid the counter and refuse the setting that allows it. Then the
// read cannot be done for the clock: retried, it would fault again with this signal
// blocked, which the kernel ends without a word; and a counter left allowed would
// let the program's own reads go through. The program says which in one line and
// ends. In a signal handler: the line is put together with the string functions
// POSIX lets a signal handler call and written with one write; the error's text
// comes from glibc's strerrordesc_np, which its manual names async-signal-safe
// (it only looks the text up).
[[noreturn]] void CannotGoOn(const char* what, int error)
{
    constexpr char Prefix[] = "quarzik: cannot go on: ";
    constexpr std::size_t LineLength = 256;
    const char* reason = strerrordesc_np(error);
    if (!reason)
        reason = "unknown error";
    char line[LineLength] = {};
    std::size_t length = 0;
    for (const char* part : {Prefix, what, ": ", reason}) {
        const std::size_t copied = std::min(std::strlen(part), LineLength - 1 - length);
        std::memcpy(line + length, part, copied);
        length += copied;
    }
    line[length++] = '\n';
    [[maybe_unused]] const auto written = write(STDERR_FILENO, line, length);
    _exit(EX_OSERR);
}

void SetCounterMode(int mode, const char* failure)
{
    if (prctl(PR_SET_TSC, mode) != 0)
        CannotGoOn(failure, errno);
}

// With the counter forbidden, the C library's clock (the kernel's vDSO) and the
// toolkit fault on it too, although they only want the time. They get the read done
// for them: allowed for the moment of this one instruction, then forbidden again.
void EmulateCounterRead(mcontext_t& machine, const unsigned char* code)
{
    int mode = PR_TSC_SIGSEGV;
    if (prctl(PR_GET_TSC, &mode) != 0)
        CannotGoOn("the time-stamp counter's setting could not be read before the clock's read", errno);
    SetCounterMode(PR_TSC_ENABLE, "the time-stamp counter could not be allowed for the clock's read");
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::uint32_t processor = 0;
    const int length = CounterReadLength(code);
    if (length == 3)
        asm volatile("rdtscp" : "=a"(low), "=d"(high), "=c"(processor));
    else
        asm volatile("rdtsc" : "=a"(low), "=d"(high));
    SetCounterMode(mode, "the time-stamp counter could not be forbidden again after the clock's read");

    machine.gregs[REG_RAX] = low;
    machine.gregs[REG_RDX] = high;
    if (length == 3)
        machine.gregs[REG_RCX] = processor;
    machine.gregs[REG_RIP] += length;
}

void OnFault(int signal, siginfo_t* info, void* context)
{
    auto& machine = static_cast<ucontext_t*>(context)->uc_mcontext;
    const auto* instruction = reinterpret_cast<const unsigned char*>(machine.gregs[REG_RIP]);
    const bool fromHardware = info->si_code > 0;
    const void* fetchFault = signal == SIGSEGV ? info->si_addr : nullptr;
    const InstructionBytes bytes = fromHardware ? ReadInstruction(instruction, fetchFault) : InstructionBytes{};
    if (bytes.readable) {
        const FaultVerdict verdict = ClassifyFault({KindOf(signal, info->si_code, bytes.code), InProgramCode(),
                                                    instruction, X87Raiser(machine), IsCounterRead(bytes.code)});
        switch (verdict.action) {
        case FaultAction::EmulateCounterRead:
            EmulateCounterRead(machine, bytes.code);
            return;
        case FaultAction::Translate:
            throw ProcessorFault(verdict.message);
        case FaultAction::Fatal:
            break;
        }
    }
    // Not ours to translate (nor code at all): with the default action back in
    // place, a hardware fault recurs as the instruction is retried and ends the
    // process as usual; a signal that was sent is sent again.
    std::signal(signal, SIG_DFL);
    if (!fromHardware)
        std::raise(signal);
}

} // namespace

void InstallFaultTranslation()
{
    struct sigaction action = {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (const int signal : FaultSignals)
        if (sigaction(signal, &action, nullptr) != 0)
            FailStartup("The processor fault handler could not be installed", errno);
}

// Leaving a signal handler by an exception leaves its signal blocked.
void RecoverFromFault()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : FaultSignals)
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}
