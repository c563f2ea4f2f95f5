#include "Application.h"
#include "ClockRate.h"
#include "CounterBan.h"
#include "QtWindowSupport.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ErrorBox = ShownForm;

TEST_F(ErrorBox, DivisionByZeroIsReportedAndTheProgramGoesOn)
{
    form->Button1->Click();
    const std::string before = form->StaticText1->Text();
    ClockRateMHz = 0.0;

    MessageBoxWatch watch;
    form->Button2->Click();

    ASSERT_TRUE(watch.seen);
    EXPECT_EQ(watch.text, "Floating point division by zero.");
    EXPECT_EQ(watch.caption.toStdString(), Application::Instance()->Title());
    EXPECT_EQ(watch.icon, QMessageBox::Critical);
    EXPECT_EQ(watch.buttons, 1);
    EXPECT_EQ(watch.modality, Qt::ApplicationModal);
    EXPECT_EQ(form->StaticText1->Text(), before);

    form->Button1->Click();
    EXPECT_NE(form->StaticText1->Text(), before);
}

TEST_F(ErrorBox, ForbiddenCounterReadIsAPrivilegedInstruction)
{
    if (!CounterBanEnforced())
        GTEST_SKIP() << CounterBanNotEnforced;
    form->StaticText1->SetText("previous");
    const double rate = ClockRateMHz;
    const std::string rateShown = form->StaticText2->Text();
    CounterForbidden forbidden;

    for (TButton* button : {form->Button1, form->Button3}) {
        MessageBoxWatch watch;
        button->Click();
        EXPECT_TRUE(watch.seen) << button->Caption();
        EXPECT_EQ(watch.text, "Privileged instruction.") << button->Caption();
    }
    EXPECT_EQ(form->StaticText1->Text(), "previous");
    EXPECT_EQ(ClockRateMHz, rate);
    EXPECT_EQ(form->StaticText2->Text(), rateShown);
}

} // namespace
