#include "TerminationSignals.h"

#include "StartupFailure.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int TerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Written to by the signal handler, read by the event loop.
int terminationPipe[2] = {-1, -1};

// WatchedByTheLoop while the event loop watches the pipe; once it no longer does,
// the exit code a signal ends the process with.
constexpr std::sig_atomic_t WatchedByTheLoop = -1;
volatile std::sig_atomic_t endWith = WatchedByTheLoop;

void OnTerminationSignal(int)
{
    // _exit, not exit: no clean-up runs in a handler, and none that could hang.
    if (endWith != WatchedByTheLoop)
        _exit(endWith);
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
