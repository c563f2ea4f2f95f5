// The caught termination signals (platform/linux/TerminationSignals.h) seen from
// Qt's event loop. What a signal means is the caller's: the callback decides.
#pragma once

#include <functional>

// From the event loop on, each time signals were caught (also those caught before),
// `onSignal` runs once, on the GUI thread.
void WatchTerminationSignals(std::function<void()> onSignal);

// Stops watching: once the event loop has ended, when no one would see a signal
// in time. From here on a signal ends the process at once with `exitCode`, so that
// a teardown that hangs (an X server gone, a blocked accessibility call) can still
// be ended by the session or Ctrl+C, and ends as an orderly end would.
void StopWatchingTerminationSignals(int exitCode);
