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

void StopWatchingTerminationSignals(int exitCode)
{
    // Still caught, not given back their default actions: a session manager sends
    // SIGHUP right behind SIGTERM, and the second must not end the program, while
    // its forms and the toolkit are torn down, otherwise than the first: with the
    // code of the orderly end.
    delete watcher;
    watcher = nullptr;
    EndOnTerminationSignals(exitCode);
}
