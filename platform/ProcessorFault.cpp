#include "ProcessorFault.h"

#include "FloatingPoint.h"

#include <csignal>
#include <ucontext.h>

namespace {

constexpr int FaultSignals[] = {SIGSEGV, SIGILL, SIGFPE};

bool IsCounterRead(const unsigned char* instruction)
{
    const bool rdtsc = instruction[0] == 0x0F && instruction[1] == 0x31;
    const bool rdtscp = instruction[0] == 0x0F && instruction[1] == 0x01 && instruction[2] == 0xF9;
    return rdtsc || rdtscp;
}

void OnFault(int signal, siginfo_t* info, void* context)
{
    const auto* machine = &static_cast<ucontext_t*>(context)->uc_mcontext;
    const auto* instruction = reinterpret_cast<const unsigned char*>(machine->gregs[REG_RIP]);
    const bool fromHardware = info->si_code > 0;
    const char* message =
        fromHardware && InProgramCode() ? FaultMessage(signal, info->si_code, instruction) : nullptr;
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
