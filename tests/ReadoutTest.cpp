#include "ClockRate.h"
#include "DecimalSeparator.h"
#include "StaticText.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Readouts = ShownForm;

const QRegularExpression Hex16("^[0-9a-f]{16}$");

TEST_F(Readouts, CpuTicksShowsTheLiveCounter)
{
    form->Button1->click();
    const QString first = form->StaticText1->text();
    form->Button1->click();
    const QString second = form->StaticText1->text();
    EXPECT_TRUE(Hex16.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(Hex16.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

TEST_F(Readouts, ProcessTimeShowsMicroseconds)
{
    form->Button2->click();
    EXPECT_TRUE(QRegularExpression("^(\\d+|\\d*\\.\\d{1,4}) microsecs$").match(form->StaticText1->text()).hasMatch())
        << form->StaticText1->text().toStdString();
}

TEST_F(Readouts, ResetMeasuresAgainAndLeavesTheLowerReadoutAlone)
{
    form->StaticText1->SetText("kept");
    form->StaticText2->SetText("replaced");
    ClockRateMHz = 1.0;

    form->Button3->click();

    EXPECT_GT(ClockRateMHz, 1.0);
    EXPECT_EQ(form->StaticText2->text().toStdString(), RateText(ClockRateMHz, DecimalSeparator()));
    EXPECT_EQ(form->StaticText1->text(), "kept");
}

TEST_F(Readouts, AssistiveTechnologyHearsEveryControl)
{
    form->Button1->click();
    struct Case {
        QWidget* control;
        const char* name;
        QAccessible::Role role;
    };
    const Case cases[] = {
        {form.get(), "Quarzik2", QAccessible::Window},
        {form->Button1, "CPU ticks", QAccessible::Button},
        {form->Button2, "process time", QAccessible::Button},
        {form->Button3, "reset", QAccessible::Button},
        {form->Label1, "Quarzik", QAccessible::StaticText},
        {form->StaticText1, "counter value or process time", QAccessible::StaticText},
        {form->StaticText2, "clock rate", QAccessible::StaticText},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(accessible, nullptr) << c.name;
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
        EXPECT_EQ(accessible->role(), c.role) << c.name;
    }
    for (const TStaticText* readout : {form->StaticText1, form->StaticText2}) {
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(const_cast<TStaticText*>(readout))->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(0, text->characterCount()), readout->text());
        EXPECT_FALSE(readout->text().isEmpty());
    }
}

// Run by CTest a second time with LC_ALL=de_DE.UTF-8.
using DecimalComma = ShownForm;

TEST_F(DecimalComma, ProcessTimeUsesTheUsersSeparator)
{
    if (QLocale::system().decimalPoint() != ",")
        GTEST_SKIP() << "the user's locale has no decimal comma";
    EXPECT_EQ(DecimalSeparator(), ",");
    ClockRateMHz = std::sqrt(2.0); // no whole number of microseconds, so a fraction shows
    form->Button2->click();
    EXPECT_TRUE(QRegularExpression("^\\d*,\\d{1,4} microsecs$").match(form->StaticText1->text()).hasMatch())
        << form->StaticText1->text().toStdString();
}

} // namespace
