#include "DecimalSeparator.h"

#include <gtest/gtest.h>

namespace {

TEST(SeparatorFrom, OneCharacterOrAFullStop)
{
    struct Case {
        const char* settingText;
        const char* separator;
    };
    const Case cases[] = {
        {".", "."},
        {",", ","},
        {"\u066B", "\u066B"},         // Arabic decimal separator: two bytes
        {"\u2396", "\u2396"},         // three bytes
        {"\U0001D7CE", "\U0001D7CE"}, // outside the Basic Multilingual Plane: four bytes, one character
        {"", "."},
        {",,", "."},
        {"a.", "."},
        {"\u066B,", "."},
        {"\xEF\xBF\xBD", "."}, // the replacement of an undecodable one
        {"\xD9", "."},         // a sequence cut short
        {"\xED\xA0\x80", "."}, // a UTF-16 surrogate
        {"\xC0\xAE", "."},     // '.' in an overlong form
        {"\x80", "."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeparatorFrom(c.settingText), c.separator) << c.settingText;
}

} // namespace
