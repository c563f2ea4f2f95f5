// A child process that runs one function under this process's ptrace, for tests
// that watch instructions or signals from outside. Nothing when the child cannot be
// traced: the test runs under a tracer itself (strace, gdb), or ptrace is forbidden.
#pragma once

#include <csignal>
#include <optional>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Returns the child stopped before `body` runs; it exits with 0 after it.
inline std::optional<pid_t> StartTracedChild(void (*body)())
{
    constexpr int CannotBeTraced = 77;
    const pid_t child = fork();
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(CannotBeTraced);
        raise(SIGSTOP);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSTOPPED(status))
        return std::nullopt;
    return child;
}
