/*
 * Checks over a table of messages that the last byte alone decides whether a full stop is added,
 * and that an empty message stays empty.
 */
#include "ErrorBoxText.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorBoxText, FullStopOnlyAfterCharactersSortingAfterOne)
{
    struct Case {
        const char* message;
        const char* text;
    };
    // '.' is 0x2E: '-' (0x2D) gets none, '/' (0x2F) does. The last row ends in byte 0x84, negative
    // as a signed char.
    const Case cases[] = {
        {"Privileged instruction", "Privileged instruction."},
        {"External exception C000001D", "External exception C000001D."},
        {"code 42", "code 42."},
        {"see below:", "see below:."},
        {"", ""},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(none)", "(none)"},
        {"one,", "one,"},
        {"trailing ", "trailing "},
        {"a-", "a-"}, // '-' sorts before '.'
        {"a/", "a/."},
        {"Gr\u00F6\u00DFe \u00C4", "Gr\u00F6\u00DFe \u00C4."}, // UTF-8 bytes sort after '.' taken unsigned
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.text) << c.message;
}

} // namespace
