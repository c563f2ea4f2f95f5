// Runs one of the program's event handlers the way the event loop must: with the
// program's floating-point settings, and with any error that escapes it caught and
// handed back as a message instead of unwinding into the toolkit.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The message of the error that ended the handler early, or nothing. An exception
// of a type not derived from std::exception is named by its type
// ("Exception of type int").
// Its symbol is named plainly for the link, which fails unless it lies in the
// program's own code (cmake/OwnCode.ld).
std::optional<std::string> RunHandlerCode(const std::function<void()>& handler) asm("quarzik_run_handler_code");
