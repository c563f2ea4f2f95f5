/*
 * Clicks buttons whose handlers fault and checks the error box that follows. A MessageBoxWatch is
 * set up before each such click, because the click returns only after the box is closed, and the
 * watch is what closes it. Afterwards the readouts show whether the rest of the handler ran. One
 * form faults by processor instructions of its own; the other tests use the program's form and
 * bring the fault about through its clock rate or a ban on the counter.
 */
#include "Application.h"
#include "ApplicationTestAccess.h"
#include "ClockRate.h"
#include "ControlText.h"
#include "CounterBan.h"
#include "QtWindowSupport.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ErrorBox = ShownForm;

// A window whose buttons run instructions the processor refuses in user mode,
// which every x86-64 system reports, whatever it allows of the counter.
class FaultingForm : public TForm {
public:
    FaultingForm() : TForm(Description.window, 96) { Build(*this, Description); }

    TButton* Privileged = nullptr;
    TButton* Undefined = nullptr;
    TStaticText* Readout = nullptr;

    // The processor refuses hlt in user mode, so the text is set only if the handler is resumed
    // after the fault.
    void PrivilegedClick()
    {
        asm volatile("hlt");
        Readout->SetText("not reached");
    }
    void UndefinedClick()
    {
        asm volatile("ud2");
        Readout->SetText("not reached");
    }

    static const ControlDescription<FaultingForm> Controls[];
    static const FormDescription<FaultingForm> Description;
};

// Each row ties a design entry to the field that holds the control and, for the buttons, to the
// method a click runs; Readout has no handler.
const ControlDescription<FaultingForm> FaultingForm::Controls[] = {
    {{"Privileged", {8, 8, 97, 25}, nullptr, "hlt", "", 0, true}, &FaultingForm::Privileged,
     &FaultingForm::PrivilegedClick},
    {{"Undefined", {8, 40, 97, 25}, nullptr, "ud2", "", 1, true}, &FaultingForm::Undefined,
     &FaultingForm::UndefinedClick},
    {{"Readout", {8, 72, 97, 25}, nullptr, "", "", 2, false}, &FaultingForm::Readout},
};
const FormDescription<FaultingForm> FaultingForm::Description{
    {"FaultingForm", "Faults", {10, 10, 200, 120}, {"MS Sans Serif", "Liberation Sans", 11, false}, 13},
    Controls,
};

TEST(ErrorBoxFromAFault, TheHandlerEndsTheBoxSaysWhyAndTheProgramGoesOn)
{
    FaultingForm form;
    ApplicationTestAccess::Attach(*Application::Instance(), form);
    WindowOf(form)->show();
    struct Case {
        TButton* button;
        const char* text;
    };
    for (const Case& c : {Case{form.Privileged, "Privileged instruction."},
                          Case{form.Undefined, "External exception C000001D."}}) {
        // The second round shows that one reported fault does not keep the next from being
        // reported. Each click needs a new watch, since a watch stops after its first box.
        for (int round = 0; round < 2; ++round) {
            MessageBoxWatch watch;
            c.button->Click();
            EXPECT_TRUE(watch.seen) << c.text;
            EXPECT_EQ(watch.text, c.text);
            EXPECT_EQ(watch.caption.toStdString(), ApplicationTestAccess::Title(*Application::Instance()));
            EXPECT_EQ(watch.icon, QMessageBox::Critical);
            EXPECT_EQ(TextOf(*form.Readout), "") << "the rest of the handler ran";
        }
    }
}

TEST_F(ErrorBox, DivisionByZeroIsReportedAndTheProgramGoesOn)
{
    // A first reading fills the readout, so that the comparison after the fault is against real
    // text and not an empty string.
    form->Button1->Click();
    const std::string before = TextOf(*form->StaticText1);
    // With the rate at zero, Button2's handler runs into the division.
    ClockRateMHz = 0.0;

    MessageBoxWatch watch;
    form->Button2->Click();

    ASSERT_TRUE(watch.seen);
    EXPECT_EQ(watch.text, "Floating point division by zero.");
    EXPECT_EQ(watch.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint), Qt::WindowFlags());
    EXPECT_EQ(watch.caption.toStdString(), ApplicationTestAccess::Title(*Application::Instance()));
    EXPECT_EQ(watch.icon, QMessageBox::Critical);
    EXPECT_EQ(watch.buttons, 1);
    EXPECT_EQ(watch.modality, Qt::ApplicationModal);
    EXPECT_EQ(TextOf(*form->StaticText1), before);

    form->Button1->Click();
    EXPECT_NE(TextOf(*form->StaticText1), before);
}

TEST_F(ErrorBox, ForbiddenCounterReadIsAPrivilegedInstruction)
{
    if (!CounterBanEnforced())
        GTEST_SKIP() << CounterBanNotEnforced;
    form->StaticText1->SetText("previous");
    // Saved before the ban begins, to show below that the failed clicks changed neither the rate
    // nor the second readout.
    const double rate = ClockRateMHz;
    const std::string rateShown = TextOf(*form->StaticText2);
    CounterForbidden forbidden;

    for (TButton* button : {form->Button1, form->Button3}) {
        MessageBoxWatch watch;
        button->Click();
        EXPECT_TRUE(watch.seen) << CaptionOf(*button);
        EXPECT_EQ(watch.text, "Privileged instruction.") << CaptionOf(*button);
    }
    EXPECT_EQ(TextOf(*form->StaticText1), "previous");
    EXPECT_EQ(ClockRateMHz, rate);
    EXPECT_EQ(TextOf(*form->StaticText2), rateShown);
}

} // namespace
