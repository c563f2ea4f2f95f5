#include "Application.h"
#include "ApplicationInspector.h"
#include "ClockRate.h"
#include "ControlText.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Activation, FirstShowingFocusesCpuTicksAndMeasuresBeforeReturning)
{
    TForm1 form;
    Form1 = &form;
    EXPECT_EQ(TextOf(*form.StaticText1), "");
    EXPECT_EQ(TextOf(*form.StaticText2), "");

    ApplicationInspector::Attach(*Application::Instance(), form);
    ApplicationInspector::ShowMainForm(*Application::Instance(), form);

    // No event loop has run: the rate was measured nested in the showing.
    EXPECT_TRUE(IsRateText(TextOf(*form.StaticText2))) << TextOf(*form.StaticText2);
    EXPECT_GT(ClockRateMHz, 0.0);
    EXPECT_EQ(TextOf(*form.StaticText1), "");
    EXPECT_EQ(form.FocusedControl(), form.Button1);
    EXPECT_TRUE(form.Button1->IsDefault());
    Form1 = nullptr;
    ClockRateMHz = 0.0;
}

} // namespace
