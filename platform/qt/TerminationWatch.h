// The caught termination signals (platform/linux/TerminationSignals.h) seen from
// Qt's event loop. What a signal means is the caller's: the callback decides.
#pragma once

#include <functional>

// From the event loop on, each time signals were caught (also those caught before),
// `onSignal` runs once, on the GUI thread.
void WatchTerminationSignals(std::function<void()> onSignal);

// Stops watching. The signals are still caught until the process ends: one that
// comes while the program closes changes nothing of how it ends.
void StopWatchingTerminationSignals();
