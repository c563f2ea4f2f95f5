// Log-out and shut-down reach a program as SIGTERM, a closed terminal as SIGHUP,
// Ctrl+C as SIGINT. Each ends the program the orderly way: its main form is closed
// from the event loop and the exit code is 0. Closing it is the Application's.
#pragma once

class Application;

// Before the toolkit starts, so that a signal that comes early is not lost.
void CatchTerminationSignals();

// From the event loop on, a signal caught (also one caught before) closes the
// application's main form, or ends it where there is none.
void WatchTerminationSignals(Application& application);
