/*
 * Turns termination signals into an orderly close: the handler just writes a byte to a pipe, and
 * the event loop, woken by it, closes the main form or, without one, terminates the application.
 * CatchTerminationSignals has to come first, as WatchTerminationSignals does nothing without the
 * pipe.
 */
#include "TerminationSignals.h"

#include "Application.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Written to by the signal handler, read by the event loop.
int terminationPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char byte = 0;
    [[maybe_unused]] const auto written = write(terminationPipe[1], &byte, 1);
}

constexpr int TerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};

} // namespace

void CatchTerminationSignals()
{
    // Non-blocking, so a full pipe cannot stall the handler and the draining loop ends once the
    // pipe is empty. On failure the signals keep their previous handling.
    if (pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : TerminationSignals)
        sigaction(signal, &action, nullptr);
}

void WatchTerminationSignals(Application& application)
{
    if (terminationPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [&application] {
        char byte;
        while (read(terminationPipe[0], &byte, 1) > 0) {
        }
        if (application.MainForm())
            application.MainForm()->Close();
        else
            application.Terminate();
    });
}

