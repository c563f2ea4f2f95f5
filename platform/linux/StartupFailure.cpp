#include "StartupFailure.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void FailStartup(std::string_view what, int systemError)
{
    std::fprintf(stderr, "quarzik: cannot start: %.*s: %s\n", int(what.size()), what.data(),
                 std::strerror(systemError));
    std::exit(StartupFailedExitCode);
}
