#include "LocaleSeparator.h"

#include <gtest/gtest.h>

namespace {

TEST(SeparatorOf, TheLocalesCharacterInUtf8)
{
    struct Case {
        QLocale locale;
        const char* separator;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "."},
        {QLocale(QLocale::German, QLocale::Germany), ","},
        {QLocale(QLocale::French, QLocale::France), ","},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "\u066B"},
        {QLocale::c(), "."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeparatorOf(c.locale), c.separator) << c.locale.name().toStdString();
}

} // namespace
