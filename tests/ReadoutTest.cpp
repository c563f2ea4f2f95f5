#include "AgreementRules.h"
#include "Application.h"
#include "ClockRate.h"
#include "ControlText.h"
#include "DecimalSeparator.h"
#include "FloatingPoint.h"
#include "FormTestAccess.h"
#include "ReferenceComputation.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The shapes of the lower read-out's texts. (Plain string work rather than
// <regex>, whose code some compilers warn about in sanitized builds.)
bool AllOf(std::string_view text, std::string_view characters)
{
    return text.find_first_not_of(characters) == std::string_view::npos;
}

constexpr std::string_view Digits = "0123456789";

bool IsHex16(std::string_view text)
{
    return text.size() == 16 && AllOf(text, "0123456789abcdef");
}

// "####" or "####.####" (no leading zero, up to four decimals), then " microsecs".
bool IsProcessTime(std::string_view text, std::string_view separator)
{
    constexpr std::string_view Unit = " microsecs";
    if (!text.ends_with(Unit))
        return false;
    const std::string_view number = text.substr(0, text.size() - Unit.size());
    const std::size_t at = number.find(separator);
    if (at == std::string_view::npos)
        return !number.empty() && AllOf(number, Digits);
    const std::string_view fraction = number.substr(at + separator.size());
    return AllOf(number.substr(0, at), Digits) && !fraction.empty() && fraction.size() <= 4 && AllOf(fraction, Digits);
}

using Readouts = ShownForm;

TEST_F(Readouts, CpuTicksShowsTheLiveCounter)
{
    form->Button1->Click();
    const std::string first = TextOf(*form->StaticText1);
    form->Button1->Click();
    const std::string second = TextOf(*form->StaticText1);
    EXPECT_TRUE(IsHex16(first)) << first;
    EXPECT_TRUE(IsHex16(second)) << second;
    EXPECT_NE(first, second);
}

TEST_F(Readouts, ProcessTimeShowsMicroseconds)
{
    form->Button2->Click();
    const std::string shown = TextOf(*form->StaticText1);
    EXPECT_TRUE(IsProcessTime(shown, DecimalSeparator())) << shown;
}

TEST_F(Readouts, ProcessTimeIsTheWorksCyclesAtTheShownRate)
{
    // Clicks at the rate the window shows, each beside a run of the tests' own timing
    // of the work: one click times the work once.
    const std::string rate = TextOf(*form->StaticText2);
    ASSERT_TRUE(IsRateText(rate)) << rate;
    Reference::ProcessTimeAgreement rule;
    Reference::Verdict verdict;
    do {
        const double reference = Reference::ComputationRunCycles();
        form->Button2->Click();
        verdict = rule.Add(Reference::ShownNumber(TextOf(*form->StaticText1), DecimalSeparator()),
                           Reference::ShownNumber(rate, DecimalSeparator()), reference);
    } while (verdict == Reference::Verdict::More);
    EXPECT_TRUE(verdict == Reference::Verdict::Agrees) << "at " << rate << ", " << rule.Account();
}

TEST_F(Readouts, ResetDrawsWhatIsPendingBeforeItMeasuresWithThePlatformsSettings)
{
    // A repaint of the lower read-out is due when the user presses "reset", as the
    // pressed button's own is; the window must be drawn before the half second in which
    // it cannot be. The paint sees the old rate: the measurement had not yet run.
    // It is the platform's code, which relies on its own floating-point settings
    // (every exception masked), not on the handler's traps: the settings in force
    // here, outside any handler.
    Application::ProcessMessages();
    const FpuState platform = CurrentFpuState();
    ClockRateMHz = 1.0;
    std::optional<double> rateWhenPainted;
    FpuState settingsWhenPainted;
    const PaintWatch watch(form->StaticText1, [&] {
        if (rateWhenPainted)
            return;
        rateWhenPainted = ClockRateMHz;
        settingsWhenPainted = CurrentFpuState();
    });
    QueueRepaint(form->StaticText1);

    form->Button3->Click();

    ASSERT_TRUE(rateWhenPainted) << "the read-out was not drawn while 'reset' ran";
    EXPECT_EQ(*rateWhenPainted, 1.0) << "the read-out was drawn only after the measurement";
    EXPECT_GT(ClockRateMHz, 1.0);
    EXPECT_EQ(settingsWhenPainted.control, platform.control) << "x87 control word while the pending events ran";
    EXPECT_EQ(settingsWhenPainted.mxcsr & ~Mxcsr::Flags, platform.mxcsr & ~Mxcsr::Flags)
        << "MXCSR while the pending events ran";
}

TEST_F(Readouts, ResetMeasuresAgainAndLeavesTheLowerReadoutAlone)
{
    form->StaticText1->SetText("kept");
    form->StaticText2->SetText("replaced");
    ClockRateMHz = 1.0;

    form->Button3->Click();

    // The measured rate in whole megahertz, rounded to the nearest.
    ASSERT_GT(ClockRateMHz, 1.0);
    EXPECT_EQ(TextOf(*form->StaticText2), std::to_string(std::llround(ClockRateMHz)) + " MHz");
    EXPECT_EQ(TextOf(*form->StaticText1), "kept");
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
    ASSERT_EQ(FormTestAccess::Controls(*form).size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(FormTestAccess::Controls(*form)[i], cases[i].control) << cases[i].name;
        EXPECT_EQ(cases[i].control->Look().name, cases[i].name);
    }
    EXPECT_EQ(CaptionOf(*form->Button1), "CPU ticks");
    EXPECT_EQ(CaptionOf(*form->Button2), "process time");
    EXPECT_EQ(CaptionOf(*form->Button3), "reset");
    EXPECT_EQ(CaptionOf(*form->Label1), "Quarzik");
}

} // namespace
