#include "Application.h"
#include "ApplicationTestAccess.h"
#include "ClockRate.h"
#include "ControlText.h"
#include "FormTestAccess.h"
#include "QtWindowSupport.h"
#include "WindowTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Reactivate(TForm1& form)
{
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(WindowOf(form), &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(WindowOf(form), &activate);
}

// The offscreen platform stands in for a window manager that activates a window as it
// maps it, frames it (two pixels a side) and does not answer the frame request: the
// first activation, and so the measurement that blocks the program for half a
// second, must wait until the outer frame has been put right.
TEST(Activation, FirstActivationFindsTheOuterFrameCorrected)
{
    TForm1 form;
    Form1 = &form;
    QRect frameWhenActivated;
    int activations = 0;
    FormTestAccess::ReplaceActivationHandler(form, [&] {
        ++activations;
        frameWhenActivated = WindowOf(form)->frameGeometry();
    });

    ApplicationTestAccess::Attach(*Application::Instance(), form);
    ApplicationTestAccess::ShowMainForm(*Application::Instance(), form);

    EXPECT_EQ(activations, 1);
    const QRect& frame = frameWhenActivated;
    EXPECT_EQ(frame, QRect(710, 131, 316, 203)) << "activated with the outer frame at " << frame.x() << "," << frame.y()
                                                << " " << frame.width() << "x" << frame.height();
    Form1 = nullptr;
}

using ActivatedForm = ShownForm;

TEST_F(ActivatedForm, LaterActivationsDoNotMeasureAgain)
{
    ClockRateMHz = 1234.0;
    const std::string shown = TextOf(*form->StaticText2);

    Reactivate(*form);
    WindowOf(*form)->showMinimized();
    WindowOf(*form)->showNormal();
    Reactivate(*form);
    {
        MessageBoxWatch watch; // dismissing an error box re-activates the window
        ClockRateMHz = 0.0;
        form->Button2->Click();
        ClockRateMHz = 1234.0;
        EXPECT_TRUE(watch.seen);
    }
    Reactivate(*form);

    EXPECT_EQ(ClockRateMHz, 1234.0);
    EXPECT_EQ(TextOf(*form->StaticText2), shown);
}

// In a process of its own: the program's end is for good, and the later tests in
// this one need a running application.
TEST(Lifetime, ClosingTheMainFormTerminatesTheApplicationAnotherOnlyHides)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Application& application = *Application::Instance();
            TForm1* main = nullptr;
            TForm1* other = nullptr;
            application.CreateForm(main);
            application.CreateForm(other);
            WindowOf(*other)->show();
            other->Close();
            std::fprintf(stderr, "other closed: %s, %s\n", ApplicationTestAccess::Terminated(application) ? "ended" : "goes on",
                         WindowOf(*other)->isVisible() ? "shown" : "hidden");
            main->Close();
            std::fprintf(stderr, "main closed: %s\n", ApplicationTestAccess::Terminated(application) ? "ended" : "goes on");
            std::_Exit(0); // no teardown of a toolkit that is still running
        },
        ::testing::ExitedWithCode(0), "other closed: goes on, hidden\nmain closed: ended\n");
}

} // namespace
