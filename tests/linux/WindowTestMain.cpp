#include "Application.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Window tests run on Qt's offscreen platform unless told otherwise, also when
    // CTest lists them at build time without the test environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application application;
    return RUN_ALL_TESTS();
}
