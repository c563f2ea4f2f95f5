/* Preloaded into Wine for the tests: forbids reading the time-stamp counter from user
 * mode (PR_SET_TSC) in the Wine process that runs the program named by
 * QUARZIK_FORBID_COUNTER_IN, and in no other process started with it.
 *
 * Forbidding it is inherited across exec, and the dynamic loader reads the counter
 * first thing; so it is done only in Wine's final loader process (the one Wine marks
 * with WINELOADERNOEXEC), not in the wine script or the loader's first stage. Wine
 * itself reads the clock through the C library, whose fast path reads the counter
 * too: those calls go to the kernel instead. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

enum { ForbidFailed = 125 };

int clock_gettime(clockid_t clock, struct timespec* now)
{
    return (int)syscall(SYS_clock_gettime, clock, now);
}

int gettimeofday(struct timeval* restrict now, void* restrict zone)
{
    return (int)syscall(SYS_gettimeofday, now, zone);
}

time_t time(time_t* now)
{
    return (time_t)syscall(SYS_time, now);
}

static int EndsWith(const char* text, const char* tail)
{
    const size_t length = strlen(text), tailLength = strlen(tail);
    return length >= tailLength && strcmp(text + length - tailLength, tail) == 0;
}

__attribute__((constructor)) static void ForbidCounter(int argc, char** argv)
{
    const char* program = getenv("QUARZIK_FORBID_COUNTER_IN");
    if (!program || !*program || !getenv("WINELOADERNOEXEC"))
        return;
    for (int i = 1; i < argc; ++i) {
        if (EndsWith(argv[i], program)) {
            if (prctl(PR_SET_TSC, PR_TSC_SIGSEGV, 0, 0, 0) != 0) {
                perror("prctl(PR_SET_TSC, PR_TSC_SIGSEGV)");
                _Exit(ForbidFailed);
            }
            return;
        }
    }
}
