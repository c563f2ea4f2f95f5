// The sanitized build's reports are real and fatal: a test that ran into one fails
// rather than printing it and passing. Each case runs in a child process.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/wait.h>

namespace {

volatile int largest = INT_MAX;
volatile double infinite = __builtin_inf();

bool ExitedWithFailure(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

TEST(SanitizerDeathTest, AUseAfterFreeIsReported)
{
    EXPECT_EXIT(
        {
            int* volatile number = new int(1);
            delete number;
            *number = 2;
        },
        ExitedWithFailure, "heap-use-after-free");
}

TEST(SanitizerDeathTest, UndefinedBehaviourIsReportedAndEndsTheProgram)
{
    EXPECT_EXIT(
        {
            volatile int sum = largest + 1;
            (void)sum;
        },
        ExitedWithFailure, "signed integer overflow");
}

TEST(SanitizerDeathTest, AFloatingPointValueOutOfAnIntegersRangeIsReported)
{
    EXPECT_EXIT(
        {
            volatile int whole = static_cast<int>(infinite);
            (void)whole;
        },
        ExitedWithFailure, "outside the range of representable values");
}

// Nothing the test binary allocates itself falls under the leak suppressions.
[[gnu::noinline]] void Leak()
{
    void* block = std::malloc(64);
    asm volatile("" : : "r"(block) : "memory");
}

TEST(SanitizerDeathTest, ALeakIsReported)
{
    EXPECT_EXIT(
        {
            Leak();
            std::exit(0);
        },
        ExitedWithFailure, "detected memory leaks");
}

// A library closed before the end, as the GL driver is with the toolkit's display on
// Wayland: what it still holds in its own data is no leak, whether the program closed
// it or a library did (the toolkit opens and closes the driver), and what it loses is
// reported under its name, for a suppression to name it.
void* OpenLibrary(const char* file)
{
    void* library = dlopen(file, RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        std::exit(2);
    }
    return library;
}

void* OpenBlockKeeper()
{
    return OpenLibrary(BLOCK_KEEPER);
}

TEST(SanitizerDeathTest, WhatAClosedLibraryHoldsIsNotALeak)
{
    struct Case {
        const char* name;
        void (*openAndClose)();
    };
    const Case cases[] = {
        {"opened and closed by the program", [] { dlclose(OpenBlockKeeper()); }},
        {"opened and closed by a library",
         [] {
             using OpenAndClose = bool (*)(const char*);
             const auto openAndClose
                 = reinterpret_cast<OpenAndClose>(dlsym(OpenLibrary(LIBRARY_OPENER), "OpenAndClose"));
             if (!openAndClose || !openAndClose(BLOCK_KEEPER))
                 std::exit(3);
         }},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(
            {
                c.openAndClose();
                std::exit(0);
            },
            testing::ExitedWithCode(0), "")
            << c.name;
}

TEST(SanitizerDeathTest, ALeakInAClosedLibraryIsReportedUnderItsName)
{
    EXPECT_EXIT(
        {
            void* library = OpenBlockKeeper();
            reinterpret_cast<void (*)()>(dlsym(library, "LoseABlock"))();
            dlclose(library);
            std::exit(0);
        },
        ExitedWithFailure, "in LoseABlock ");
}

} // namespace
