#include "ChildEnding.h"

#include "TracedChild.h"

#include <csignal>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>

// The start of the executable's mapping, from the linker.
extern "C" const char __executable_start[];

std::uintptr_t ImageStart()
{
    return reinterpret_cast<std::uintptr_t>(__executable_start);
}

// The child is a copy of this process, its executable where this one's is.
std::optional<ChildEnding> RunInWatchedChild(void (*body)())
{
    const auto traced = StartTracedChild(body);
    if (!traced)
        return std::nullopt;
    const pid_t child = *traced;
    ChildEnding ending;
    ending.imageStart = ImageStart();
    int status = 0;
    long passOn = 0;
    for (;;) {
        ptrace(PTRACE_CONT, child, nullptr, passOn);
        waitpid(child, &status, 0);
        if (!WIFSTOPPED(status))
            break;
        passOn = WSTOPSIG(status);
        if (passOn == SIGFPE) {
            user_regs_struct registers{};
            ptrace(PTRACE_GETREGS, child, nullptr, &registers);
            ending.instruction = registers.rip;
        }
        if (passOn == SIGSEGV) {
            siginfo_t info{};
            ptrace(PTRACE_GETSIGINFO, child, nullptr, &info);
            user_regs_struct registers{};
            ptrace(PTRACE_GETREGS, child, nullptr, &registers);
            // A page fault says where (SEGV_MAPERR, SEGV_ACCERR); a general protection
            // fault (SI_KERNEL) has no address to say.
            ending.address = info.si_code > 0 && info.si_code != SI_KERNEL
                                 ? std::optional(reinterpret_cast<std::uintptr_t>(info.si_addr))
                                 : std::nullopt;
            ending.instruction = registers.rip;
        }
    }
    ending.accessViolation = WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
    ending.floatingPointTrap = WIFSIGNALED(status) && WTERMSIG(status) == SIGFPE;
    return ending;
}
