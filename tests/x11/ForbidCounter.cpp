// Preloaded into the program for the tests: forbids reading the time-stamp counter
// from user mode, as PR_SET_TSC does for a process whose parent forbade it.
//
// It cannot be forbidden before the exec itself: glibc's dynamic loader reads the
// counter in its first instructions (its start-up timer), long before any code of
// the program could handle the fault. A constructor runs after the loader is done
// and before main.
#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void ForbidCounter()
{
    if (prctl(PR_SET_TSC, PR_TSC_SIGSEGV, 0, 0, 0) != 0) {
        std::perror("prctl(PR_SET_TSC, PR_TSC_SIGSEGV)");
        std::_Exit(125);
    }
}

} // namespace
