// A system that refuses the program's signal handlers: simulated with a seccomp
// filter that fails rt_sigaction, in the death test's child only.
#include "ProcessorFault.h"
#include "StartupFailure.h"
#include "TerminationSignals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Once installed, the filter cannot be taken off again and is inherited across fork, so this is
// called only in a child process that is about to end.
bool RefuseSignalHandlers()
{
    // For rt_sigaction the jump skips nothing and reaches the EPERM return; any other call number
    // skips one instruction and is allowed.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rt_sigaction, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    // The no-new-privileges flag comes first: without it the kernel takes a filter only from a
    // privileged process.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool CanRefuseSignalHandlers()
{
    const pid_t child = fork();
    // _exit leaves out the exit handlers and stream flushing the child inherited from the test
    // process.
    if (child == 0)
        _exit(RefuseSignalHandlers() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(StartupFailure, ARefusedSignalHandlerEndsTheProgramWithAMessage)
{
    if (!CanRefuseSignalHandlers())
        GTEST_SKIP() << "this system does not let a process install a seccomp filter";
    struct Case {
        void (*install)();
        const char* message;
    };
    // Each message ends in the system's text for EPERM, the error the filter returns.
    const Case cases[] = {
        {InstallFaultTranslation,
         "quarzik: cannot start: The processor fault handler could not be installed: Operation not permitted"},
        {CatchTerminationSignals,
         "quarzik: cannot start: The termination signals could not be caught: Operation not permitted"},
    };
    // Each case runs in a child of its own, the filter going in before the installer; an installer
    // that returned would fail the test.
    for (const Case& c : cases)
        EXPECT_EXIT((RefuseSignalHandlers(), c.install()), ::testing::ExitedWithCode(StartupFailedExitCode),
                    c.message);
}

} // namespace
