// The caught termination signals (platform/linux/TerminationSignals.h) seen from
// Qt's event loop. What a signal means is the caller's: the callback decides.
#pragma once

#include <functional>

// From the event loop on, each time signals were caught (also those caught before),
// `onSignal` runs once, on the GUI thread.
void WatchTerminationSignals(std::function<void()> onSignal);

// Stops watching, and catching: the signals' default actions back, the pipe closed.
void StopWatchingTerminationSignals();
