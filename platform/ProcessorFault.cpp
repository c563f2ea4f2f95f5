#include "ProcessorFault.h"

#include "FloatingPoint.h"

#include <csignal>
#include <cstdint>
#include <sys/prctl.h>
#include <ucontext.h>

// Bounds of the executable's own code, from the linker.
extern "C" const char __executable_start[];
extern "C" const char etext[];

namespace {

constexpr int FaultSignals[] = {SIGSEGV, SIGILL, SIGFPE};

bool IsRdtscp(const unsigned char* instruction)
{
    return instruction[0] == 0x0F && instruction[1] == 0x01 && instruction[2] == 0xF9;
}

bool IsCounterRead(const unsigned char* instruction)
{
    return (instruction[0] == 0x0F && instruction[1] == 0x31) || IsRdtscp(instruction);
}

bool InOwnCode(const unsigned char* instruction)
{
    const auto* at = reinterpret_cast<const char*>(instruction);
    return at >= __executable_start && at < etext;
}

// With the counter forbidden, the C library's clock (the kernel's vDSO) and the
// toolkit fault on it too, although they only want the time. They get the read done
// for them: allowed for the moment of this one instruction, then forbidden again.
void EmulateCounterRead(mcontext_t& machine, const unsigned char* instruction)
{
    int mode = PR_TSC_SIGSEGV;
    prctl(PR_GET_TSC, &mode);
    prctl(PR_SET_TSC, PR_TSC_ENABLE);
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::uint32_t processor = 0;
    if (IsRdtscp(instruction))
        asm volatile("rdtscp" : "=a"(low), "=d"(high), "=c"(processor));
    else
        asm volatile("rdtsc" : "=a"(low), "=d"(high));
    prctl(PR_SET_TSC, mode);

    machine.gregs[REG_RAX] = low;
    machine.gregs[REG_RDX] = high;
    if (IsRdtscp(instruction)) {
        machine.gregs[REG_RCX] = processor;
        machine.gregs[REG_RIP] += 3;
    } else {
        machine.gregs[REG_RIP] += 2;
    }
}

void OnFault(int signal, siginfo_t* info, void* context)
{
    auto& machine = static_cast<ucontext_t*>(context)->uc_mcontext;
    const auto* instruction = reinterpret_cast<const unsigned char*>(machine.gregs[REG_RIP]);
    const bool fromHardware = info->si_code > 0;
    const bool ours = InProgramCode() && InOwnCode(instruction);

    if (fromHardware && signal == SIGSEGV && info->si_code == SI_KERNEL && IsCounterRead(instruction) && !ours) {
        EmulateCounterRead(machine, instruction);
        return;
    }
    const char* message = fromHardware && InProgramCode() ? FaultMessage(signal, info->si_code, instruction) : nullptr;
    if (message)
        throw ProcessorFault(message);

    // Not ours to translate: with the default action back in place, a hardware
    // fault recurs as the instruction is retried and ends the process as usual; a
    // signal that was sent is sent again.
    std::signal(signal, SIG_DFL);
    if (!fromHardware)
        std::raise(signal);
}

} // namespace

const char* FaultMessage(int signal, int code, const unsigned char* instruction)
{
    switch (signal) {
    case SIGSEGV:
        // The counter read forbidden in user mode is a general protection fault,
        // which the kernel reports without an address code; every memory fault
        // carries SEGV_MAPERR or SEGV_ACCERR and is never translated.
        return code == SI_KERNEL && IsCounterRead(instruction) ? "Privileged instruction" : nullptr;
    case SIGILL:
        return "External exception C000001D";
    case SIGFPE:
        switch (code) {
        case FPE_FLTDIV:
            return "Floating point division by zero";
        case FPE_FLTINV:
            return "Invalid floating point operation";
        case FPE_FLTOVF:
            return "Floating point overflow";
        default:
            return nullptr;
        }
    default:
        return nullptr;
    }
}

void InstallFaultTranslation()
{
    struct sigaction action = {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (const int signal : FaultSignals)
        sigaction(signal, &action, nullptr);
}

void UnblockFaultSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : FaultSignals)
        sigaddset(&signals, signal);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}
