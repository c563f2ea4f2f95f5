#include "TerminationSignals.h"

#include "StartupFailure.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int TerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Written to by the signal handler, read by the event loop.
int terminationPipe[2] = {-1, -1};

// WatchedByTheLoop while the event loop watches the pipe; once it no longer does,
// the exit code a signal ends the process with. The handler may run on any of the
// process's threads (the toolkit's among them), so the value is shared between
// threads, not only with a handler on the thread that set it: an atomic, which a
// handler may read only where it is lock-free.
constexpr int WatchedByTheLoop = -1;
std::atomic<int> endWith = WatchedByTheLoop;
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads endWith");

void OnTerminationSignal(int)
{
    // _exit, not exit: no clean-up runs in a handler, and none that could hang.
    if (const int exitCode = endWith.load(); exitCode != WatchedByTheLoop)
        _exit(exitCode);
    // The interrupted code may be about to read errno; a full pipe sets it here.
    const int savedErrno = errno;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(terminationPipe[1], &byte, 1);
    errno = savedErrno;
}

bool SetActions(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : TerminationSignals)
        if (sigaction(signal, &action, nullptr) != 0)
            return false;
    return true;
}

constexpr const char* CannotCatch = "The termination signals could not be caught";

} // namespace

void CatchTerminationSignals()
{
    StopCatchingTerminationSignals();
    endWith = WatchedByTheLoop;
    if (pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0 || !SetActions(OnTerminationSignal))
        FailStartup(CannotCatch, errno);
}

int TerminationSignalDescriptor()
{
    return terminationPipe[0];
}

void DrainTerminationSignals()
{
    char byte;
    while (terminationPipe[0] >= 0 && read(terminationPipe[0], &byte, 1) > 0) {
    }
}

void EndOnTerminationSignals(int exitCode)
{
    endWith = exitCode;
}

void StopCatchingTerminationSignals()
{
    if (terminationPipe[0] < 0)
        return;
    SetActions(SIG_DFL);
    for (int& end : terminationPipe) {
        close(end);
        end = -1;
    }
}
