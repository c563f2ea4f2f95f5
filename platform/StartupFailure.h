// What the program does when the system refuses something it needs to start (a
// signal handler, the fault handler, a window class or window): it says what failed
// and ends with a non-zero exit code, rather than crash later. Each platform says it
// its own way: on the terminal on Linux, in a message box on Windows.
#pragma once

#include <string_view>

inline constexpr int StartupFailedExitCode = 1;

// `what` names the step ("The fault handler could not be installed"); the system's
// error code (errno, GetLastError) is added as the system describes it.
[[noreturn]] void FailStartup(std::string_view what, int systemError);

// `problem` says in full why the program cannot start (no display it can reach),
// with nothing of the system's to add.
[[noreturn]] void FailStartup(std::string_view problem);
