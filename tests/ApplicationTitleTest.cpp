#include "ApplicationTitle.h"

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
        // A first character outside the Basic Multilingual Plane stays whole.
        {"\U0001D400BC.exe", "\U0001D400bc"},
        {"\U0001D400", "\U0001D400"},
        // A Latin-1 name the system decoded with a replacement character.
        {"\uFFFDRGER.bin", "\uFFFDrger"},
        // A byte that starts no character is kept on its own, however many bytes
        // its value would lead.
        {"\xFF" "ABC.exe", "\xFF" "abc"},
        {"X.", "X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationTitle(c.fileName), c.title) << c.fileName;
}

} // namespace
