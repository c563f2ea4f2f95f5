// Whether this machine really enforces prctl(PR_SET_TSC, PR_TSC_SIGSEGV). Some
// hypervisors accept the setting and read it back, yet let RDTSC run; the tests that
// need the ban ask here first, once, in a child process.
#pragma once

#include <csignal>
#include <cstdint>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

inline bool CounterBanEnforced()
{
    static const bool enforced = [] {
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGSEGV, SIG_DFL);
            if (prctl(PR_SET_TSC, PR_TSC_SIGSEGV, 0, 0, 0) != 0)
                _exit(1);
            std::uint32_t low = 0;
            std::uint32_t high = 0;
            asm volatile("rdtsc" : "=a"(low), "=d"(high));
            _exit(0); // the read went through
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
    }();
    return enforced;
}

inline constexpr const char* CounterBanNotEnforced =
    "this machine accepts prctl(PR_SET_TSC, PR_TSC_SIGSEGV) but lets RDTSC run";

// Forbids the counter read for this process while it lives.
struct CounterForbidden {
    CounterForbidden() { prctl(PR_SET_TSC, PR_TSC_SIGSEGV, 0, 0, 0); }
    ~CounterForbidden() { prctl(PR_SET_TSC, PR_TSC_ENABLE, 0, 0, 0); }
    CounterForbidden(const CounterForbidden&) = delete;
    CounterForbidden& operator=(const CounterForbidden&) = delete;
};
