#include "Application.h"
#include "ClockRate.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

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
            rateWhenPainted = form.StaticText2->Text();
    });

    Application::Instance()->Attach(form);
    Application::Instance()->ShowMainForm(form);

    EXPECT_EQ(rateWhenPainted, "") << "the read-out was first drawn after the measurement, or not while showing";
    EXPECT_TRUE(IsRateText(form.StaticText2->Text())) << form.StaticText2->Text();
    Form1 = nullptr;
    ClockRateMHz = 0.0;
}

} // namespace
