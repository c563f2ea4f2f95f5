#include "TerminationSignals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iterator>

namespace {

// The smallest pipe the kernel makes: one page.
constexpr int SmallPipe = 4096;

long OpenDescriptors()
{
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

TEST(TerminationSignals, TheHandlerLeavesErrnoAsItFoundIt)
{
    CatchTerminationSignals();
    const int capacity = fcntl(TerminationSignalDescriptor(), F_SETPIPE_SZ, SmallPipe);
    ASSERT_GT(capacity, 0);
    // A full pipe: from here on the handler's write fails, with EAGAIN.
    for (int signal = 0; signal < capacity; ++signal)
        raise(SIGTERM);
    errno = 0;
    raise(SIGTERM);
    EXPECT_EQ(errno, 0);
    StopCatchingTerminationSignals();
}

TEST(TerminationSignals, StoppingClosesThePipeAndGivesTheSignalsBackTheirDefaults)
{
    const long before = OpenDescriptors();
    CatchTerminationSignals();
    CatchTerminationSignals(); // a second application object's start
    EXPECT_EQ(OpenDescriptors(), before + 2);
    StopCatchingTerminationSignals();
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(TerminationSignalDescriptor(), -1);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction action = {};
        sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
}

} // namespace
