// The project's code is built with glibc's checked libc calls: a copy that would
// overrun a buffer of known size ends the program instead of writing past it. Files
// are compiled in two ways, with precompiled headers or without (Hardening.cmake),
// and each must have them.
#include "OverlongCopy.h"

#include <gtest/gtest.h>

namespace {

struct CompiledWay {
    const char* name;
    void (*copy)();
};

class FortifyDeathTest : public testing::TestWithParam<CompiledWay> {};

TEST_P(FortifyDeathTest, ACopyPastTheEndOfAKnownBufferEndsTheProgram)
{
#ifndef __OPTIMIZE__
    GTEST_SKIP() << "an unoptimised build has no checked calls";
#endif
    EXPECT_DEATH(GetParam().copy(), "buffer overflow detected");
}

INSTANTIATE_TEST_SUITE_P(EachWayOfCompiling, FortifyDeathTest,
    testing::Values(CompiledWay{"plain", OverlongCopyPlain},
        CompiledWay{"precompiled", OverlongCopyPrecompiled}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
