#include "Application.h"
#include "ApplicationTestAccess.h"
#include "ClockRate.h"
#include "ControlText.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Activation, FirstShowingFocusesCpuTicksAndMeasuresBeforeReturning)
{
    TForm1 form;
    Form1 = &form;
    EXPECT_EQ(TextOf(*form.StaticText1), "");
    EXPECT_EQ(TextOf(*form.StaticText2), "");

    ApplicationTestAccess::Attach(*Application::Instance(), form);
    ApplicationTestAccess::ShowMainForm(*Application::Instance(), form);

    // No event loop has run: the rate was measured nested in the showing.
    EXPECT_TRUE(IsRateText(TextOf(*form.StaticText2))) << TextOf(*form.StaticText2);
    EXPECT_GT(ClockRateMHz, 0.0);
    EXPECT_EQ(TextOf(*form.StaticText1), "");
    EXPECT_EQ(form.FocusedControl(), form.Button1);
    EXPECT_TRUE(form.Button1->IsDefault());
    Form1 = nullptr;
    ClockRateMHz = 0.0;
}

TEST(Activation, FirstShowingDrawsTheWindowBeforeItMeasures)
{
    // The window is drawn before the half second in which it cannot be: its first
    // paint still finds the upper read-out empty.
    TForm1 form;
    Form1 = &form;
    int paints = 0;
    std::string rateWhenPainted = "not drawn";
    const PaintWatch watch(form.StaticText2, [&] {
        if (paints++ == 0)
            rateWhenPainted = TextOf(*form.StaticText2);
    });

    ApplicationTestAccess::Attach(*Application::Instance(), form);
    ApplicationTestAccess::ShowMainForm(*Application::Instance(), form);

    EXPECT_EQ(rateWhenPainted, "") << "the read-out was first drawn after the measurement, or not while showing";
    EXPECT_TRUE(IsRateText(TextOf(*form.StaticText2))) << TextOf(*form.StaticText2);
    Form1 = nullptr;
    ClockRateMHz = 0.0;
}

} // namespace
