// Linux reads the decimal separator once, when the program starts: a desktop applies
// a change of the regional settings to the programs started after it and announces
// none to a running one, and the toolkit's own locale never changes in a running
// process. A locale-change event from within the toolkit leaves the separator alone.
#include "DecimalSeparator.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SeparatorAtStart, ALocaleChangeEventLeavesTheSeparatorAsItWasRead)
{
    const std::string atStart = DecimalSeparator();
    // A separator the toolkit's locale here has not: one that a re-read would replace.
    const char* const readAtStart = atStart == "," ? "." : ",";
    UseDecimalSeparator(readAtStart);
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(DecimalSeparator(), readAtStart);
    UseDecimalSeparator(atStart);
}

} // namespace
