// The window tests' entry on Windows: one application object for the whole run, as in
// the program, so that each test can show a main window of its own.
#include "Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no window, and may run where none can be made; the
    // application would refuse to start there.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    Application application;
    return RUN_ALL_TESTS();
}
