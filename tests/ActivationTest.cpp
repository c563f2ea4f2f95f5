#include "Application.h"
#include "ClockRate.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Activation, FirstShowingFocusesCpuTicksAndMeasuresBeforeReturning)
{
    TForm1 form;
    Form1 = &form;
    EXPECT_EQ(form.StaticText1->Text(), "");
    EXPECT_EQ(form.StaticText2->Text(), "");

    Application::Instance()->Attach(form);
    Application::Instance()->ShowMainForm(form);

    // No event loop has run: the rate was measured nested in the showing.
    EXPECT_TRUE(IsRateText(form.StaticText2->Text())) << form.StaticText2->Text();
    EXPECT_GT(ClockRateMHz, 0.0);
    EXPECT_EQ(form.StaticText1->Text(), "");
    EXPECT_EQ(form.FocusedControl(), form.Button1);
    EXPECT_TRUE(form.Button1->IsDefault());
    Form1 = nullptr;
    ClockRateMHz = 0.0;
}

} // namespace
