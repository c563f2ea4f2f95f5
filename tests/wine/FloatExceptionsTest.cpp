// The codes the program gives SSE's multiple faults and traps by number, as not every
// compiler's Windows headers name them, are Windows' own: those of mingw-w64's
// headers, which take them from the system's list of status codes.
#include "FloatExceptions.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(FloatExceptions, TheSseCodesAreWindowsOwn)
{
    EXPECT_EQ(FloatException::SseMultipleFaults, DWORD{STATUS_FLOAT_MULTIPLE_FAULTS});
    EXPECT_EQ(FloatException::SseMultipleTraps, DWORD{STATUS_FLOAT_MULTIPLE_TRAPS});
}

} // namespace
