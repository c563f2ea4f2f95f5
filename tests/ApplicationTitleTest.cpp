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
        {"Quarzik", "Quarzik"},
        {"QUARZIK", "Quarzik"},
        {"quarzik.bin", "quarzik"},
        {".hidden", ""},
        {"\u00C4RGER", "\u00C4rger"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationTitle(QString::fromUtf8(c.fileName)), QString::fromUtf8(c.title)) << c.fileName;
}

} // namespace
