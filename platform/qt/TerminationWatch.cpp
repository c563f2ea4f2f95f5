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
    // The notifier goes before the descriptor it watches.
    delete watcher;
    watcher = nullptr;
    StopCatchingTerminationSignals();
}
