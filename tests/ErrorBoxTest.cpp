/*
 * Drives the window's buttons into processor faults, a division by a zero rate and a forbidden
 * counter read, and checks the message box each one brings up. A click that faults must leave the
 * read-outs and the stored rate as they were.
 */
#include "Application.h"
#include "ClockRate.h"
#include "StaticText.h"
#include "WindowTestSupport.h"

#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/prctl.h>

namespace {

using ErrorBox = ShownForm;

// Forbids the counter read for this process while it lives.
struct CounterForbidden {
    // While this is set, RDTSC raises SIGSEGV; the destructor lifts it also when an ASSERT leaves
    // the test early.
    CounterForbidden() { prctl(PR_SET_TSC, PR_TSC_SIGSEGV); }
    ~CounterForbidden() { prctl(PR_SET_TSC, PR_TSC_ENABLE); }
};

TEST_F(ErrorBox, DivisionByZeroIsReportedAndTheProgramGoesOn)
{
    // A good reading first, so that there is a text the failed click must keep and the later click
    // must replace.
    form->Button1->click();
    const QString before = form->StaticText1->text();
    ClockRateMHz = 0.0;

    MessageBoxWatch watch;
    form->Button2->click();

    ASSERT_TRUE(watch.seen);
    EXPECT_EQ(watch.text, "Floating point division by zero.");
    EXPECT_EQ(watch.caption, Application::Instance()->Title());
    EXPECT_EQ(watch.icon, QMessageBox::Critical);
    EXPECT_EQ(watch.buttons, 1);
    EXPECT_EQ(watch.modality, Qt::ApplicationModal);
    EXPECT_EQ(form->StaticText1->text(), before);

    form->Button1->click();
    EXPECT_NE(form->StaticText1->text(), before);
}

TEST_F(ErrorBox, ForbiddenCounterReadIsAPrivilegedInstruction)
{
    form->StaticText1->SetText("previous");
    // The reset button measures the rate anew, so the figure and its text are kept for comparison.
    const double rate = ClockRateMHz;
    const QString rateShown = form->StaticText2->text();
    CounterForbidden forbidden;

    struct Case {
        QPushButton* button;
        const char* name;
    };
    for (const Case& c : {Case{form->Button1, "CPU ticks"}, Case{form->Button3, "reset"}}) {
        // A fresh watch for each click, so that the first box cannot count for the second.
        MessageBoxWatch watch;
        c.button->click();
        ASSERT_TRUE(watch.seen) << c.name;
        EXPECT_EQ(watch.text, "Privileged instruction.") << c.name;
    }
    EXPECT_EQ(form->StaticText1->text(), "previous");
    EXPECT_EQ(ClockRateMHz, rate);
    EXPECT_EQ(form->StaticText2->text(), rateShown);
}

} // namespace
