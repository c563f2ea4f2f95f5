#include "TerminationWatch.h"

#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {

QSocketNotifier* watcher = nullptr;

} // namespace

void WatchTerminationSignals(std::function<void()> onSignal)
{
    if (TerminationSignalDescriptor() < 0)
        return;
    watcher = new QSocketNotifier(TerminationSignalDescriptor(), QSocketNotifier::Read, qApp);
    QObject::connect(watcher, &QSocketNotifier::activated, qApp, [onSignal = std::move(onSignal)] {
        DrainTerminationSignals();
        onSignal();
    });
}

void StopWatchingTerminationSignals()
{
    // The signals are still caught, into the pipe no one reads now: a session
    // manager sends SIGHUP right behind SIGTERM, and the second must not end the
    // program, while its forms and the toolkit are torn down, otherwise than the
    // first.
    delete watcher;
    watcher = nullptr;
}
