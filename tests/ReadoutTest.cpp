#include "Application.h"
#include "ClockRate.h"
#include "DecimalSeparator.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

const std::regex Hex16("[0-9a-f]{16}");
const std::regex RateShown("\\d+ MHz");

TEST(Activation, FirstShowingFocusesCpuTicksAndMeasuresBeforeReturning)
{
    TForm1 form;
    Form1 = &form;
    EXPECT_EQ(form.StaticText1->Text(), "");
    EXPECT_EQ(form.StaticText2->Text(), "");

    Application::Instance()->ShowMainForm(form, ShowRequest::Normal);

    // No event loop has run: the rate was measured nested in the showing.
    EXPECT_TRUE(std::regex_match(form.StaticText2->Text(), RateShown)) << form.StaticText2->Text();
    EXPECT_GT(ClockRateMHz, 0.0);
    EXPECT_EQ(form.StaticText1->Text(), "");
    EXPECT_EQ(form.FocusedControl(), form.Button1);
    EXPECT_TRUE(form.Button1->IsDefault());
    Form1 = nullptr;
    ClockRateMHz = 0.0;
}

using Readouts = ShownForm;

TEST_F(Readouts, CpuTicksShowsTheLiveCounter)
{
    form->Button1->Click();
    const std::string first = form->StaticText1->Text();
    form->Button1->Click();
    const std::string second = form->StaticText1->Text();
    EXPECT_TRUE(std::regex_match(first, Hex16)) << first;
    EXPECT_TRUE(std::regex_match(second, Hex16)) << second;
    EXPECT_NE(first, second);
}

TEST_F(Readouts, ProcessTimeShowsMicroseconds)
{
    form->Button2->Click();
    const std::string shown = form->StaticText1->Text();
    const std::string separator = "\\" + DecimalSeparator();
    EXPECT_TRUE(std::regex_match(shown, std::regex("(\\d+|\\d*" + separator + "\\d{1,4}) microsecs"))) << shown;
}

TEST_F(Readouts, ResetMeasuresAgainAndLeavesTheLowerReadoutAlone)
{
    form->StaticText1->SetText("kept");
    form->StaticText2->SetText("replaced");
    ClockRateMHz = 1.0;

    form->Button3->Click();

    EXPECT_GT(ClockRateMHz, 1.0);
    EXPECT_EQ(form->StaticText2->Text(), RateText(ClockRateMHz, DecimalSeparator()));
    EXPECT_EQ(form->StaticText1->Text(), "kept");
}

TEST_F(Readouts, ControlsAreBoundToTheirMembersWithTheirTexts)
{
    struct Case {
        const TControl* control;
        const char* name;
    };
    const Case cases[] = {
        {form->Label1, "Label1"}, {form->Button1, "Button1"}, {form->StaticText1, "StaticText1"},
        {form->Button2, "Button2"}, {form->StaticText2, "StaticText2"}, {form->Button3, "Button3"},
    };
    ASSERT_EQ(form->Controls().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(form->Controls()[i], cases[i].control) << cases[i].name;
        EXPECT_EQ(cases[i].control->Name(), cases[i].name);
    }
    EXPECT_EQ(form->Button1->Caption(), "CPU ticks");
    EXPECT_EQ(form->Button2->Caption(), "process time");
    EXPECT_EQ(form->Button3->Caption(), "reset");
    EXPECT_EQ(form->Label1->Caption(), "Quarzik");
}

} // namespace
