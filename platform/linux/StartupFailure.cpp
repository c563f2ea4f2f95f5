#include "StartupFailure.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One line on the terminal, named as the program, and the end.
[[noreturn]] void SayAndEnd(const std::string& line)
{
    std::fprintf(stderr, "quarzik: %s\n", line.c_str());
    std::exit(StartupFailedExitCode);
}

} // namespace

void FailStartup(std::string_view what, int systemError)
{
    SayAndEnd("cannot start: " + std::string(what) + ": " + std::strerror(systemError));
}

void FailStartup(std::string_view problem)
{
    SayAndEnd(std::string(problem));
}
