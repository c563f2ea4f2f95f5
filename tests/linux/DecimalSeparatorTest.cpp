/*
 * Passes the decimal point of fixed locales through SeparatorFrom, so the result does not depend
 * on the user's own settings.
 */
#include "DecimalSeparator.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The separators of Qt's own locale data, as the program takes them.
TEST(QtDecimalSeparator, TheLocalesCharacterInUtf8)
{
    struct Case {
        QLocale locale;
        const char* separator;
    };
    // The Arabic separator takes two bytes in UTF-8, so keeping only the first byte of the text
    // would fail here.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "."},
        {QLocale(QLocale::German, QLocale::Germany), ","},
        {QLocale(QLocale::French, QLocale::France), ","},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "\u066B"},
        {QLocale::c(), "."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeparatorFrom(c.locale.decimalPoint().toStdString()), c.separator) << c.locale.name().toStdString();
}

} // namespace
