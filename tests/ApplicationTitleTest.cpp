#include "Application.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationTitle, FileNameCutAtFirstFullStopRestInLowerCase)
{
    struct Case {
        const char* fileName;
        const char* title;
    };
    const Case cases[] = {
        {"ABC.Tool.EXE", "Abc"},
        {"quarzik", "quarzik"},
        {"quarzik.exe", "quarzik"},
        {"Quarzik", "Quarzik"},
        {"QUARZIK", "Quarzik"},
        {".hidden", ""},
        {"\u00C4RGER", "\u00C4rger"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationTitle(c.fileName), c.title) << c.fileName;
}

} // namespace
