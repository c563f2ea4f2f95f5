#include "ClockRate.h"
#include "ControlText.h"
#include "DecimalSeparator.h"
#include "QtWindowSupport.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <clocale>

namespace {

using Accessibility = ShownForm;

TEST_F(Accessibility, AssistiveTechnologyHearsEveryControl)
{
    form->Button1->Click();
    struct Case {
        QWidget* control;
        const char* name;
        QAccessible::Role role;
    };
    const Case cases[] = {
        {WindowOf(*form), "Quarzik2", QAccessible::Window},
        {WidgetOf(form->Button1), "CPU ticks", QAccessible::Button},
        {WidgetOf(form->Button2), "process time", QAccessible::Button},
        {WidgetOf(form->Button3), "reset", QAccessible::Button},
        {WidgetOf(form->Label1), "Quarzik", QAccessible::StaticText},
        {WidgetOf(form->StaticText1), "counter value or process time", QAccessible::StaticText},
        {WidgetOf(form->StaticText2), "clock rate", QAccessible::StaticText},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.control);
        if (!accessible) {
            ADD_FAILURE() << c.name << " has no accessible interface";
            continue;
        }
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
        EXPECT_EQ(accessible->role(), c.role) << c.name;
    }
    for (const TStaticText* readout : {form->StaticText1, form->StaticText2}) {
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(WidgetOf(readout))->textInterface();
        if (!text) {
            ADD_FAILURE() << readout->Look().name << " offers no text interface";
            continue;
        }
        EXPECT_EQ(text->text(0, text->characterCount()).toStdString(), TextOf(*readout));
        EXPECT_NE(TextOf(*readout), "");
    }
}

// Run by CTest a second time with LC_ALL=de_DE.UTF-8.
using DecimalComma = ShownForm;

TEST_F(DecimalComma, ProcessTimeUsesTheUsersSeparator)
{
    if (QLocale::system().decimalPoint() != ",")
        GTEST_SKIP() << "the user's locale has no decimal comma";
    // The toolkit has set the C library's locale from the user's, as on a German
    // desktop: a text built with the C library's formatting would be German too.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the C library has no German locale here (LOCPATH)";
    EXPECT_EQ(DecimalSeparator(), ",");
    // A fraction shows whatever the work's cycle count: its 2,000 divisions take
    // 5,000 to 10,000,000 cycles, at this rate 0.0005 to 1 microsecond, never a whole
    // number. (An irrational rate is not enough: 27,720 cycles, a usual count, at the
    // square root of 2 MHz are 19,600.99998 microseconds, shown as "19601".)
    ClockRateMHz = 1e7;
    form->Button2->Click();
    EXPECT_TRUE(QRegularExpression("^\\d*,\\d{1,4} microsecs$").match(QString::fromStdString(TextOf(*form->StaticText1))).hasMatch())
        << TextOf(*form->StaticText1);
}

} // namespace
