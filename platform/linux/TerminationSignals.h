// Log-out and shut-down reach a program as SIGTERM, a closed terminal as SIGHUP,
// Ctrl+C as SIGINT. Each is caught into a pipe, so that the event loop can end the
// program the orderly way; watching the pipe and what ending means are the caller's.
// Once the loop has stopped watching, a signal ends the process at once instead.
#pragma once

// Before the toolkit starts, so that a signal that comes early is not lost. Ends
// the program with a message when the system refuses the pipe or a handler.
void CatchTerminationSignals();

// The pipe's end to watch; readable once a signal was caught. -1 when not catching.
int TerminationSignalDescriptor();

// Empties the pipe of the signals caught so far.
void DrainTerminationSignals();

// From here on a signal ends the process at once with `exitCode`, as the program's
// own end would: for when the event loop has stopped watching the pipe and the rest
// of the end (the windows' and the toolkit's teardown) may hang.
void EndOnTerminationSignals(int exitCode);

// The signals' default actions back, and the pipe closed: before catching afresh.
// The program itself catches them until it ends.
void StopCatchingTerminationSignals();
