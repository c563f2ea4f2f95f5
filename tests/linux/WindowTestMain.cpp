#include "Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Where no session names a runtime directory (a build machine, a CI job), the tests
// have one of their own beside the executable, private as the toolkit wants it:
// the toolkit would otherwise make one in the temporary folder and say so.
void UseOwnRuntimeDirectory()
{
    if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set)
        return;
    namespace fs = std::filesystem;
    const fs::path directory = fs::read_symlink("/proc/self/exe").parent_path() / "window-tests-runtime";
    fs::create_directories(directory);
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Window tests run on Qt's offscreen platform unless told otherwise, also when
    // CTest lists them at build time without the test environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UseOwnRuntimeDirectory();
    Application application;
    return RUN_ALL_TESTS();
}
