#include "Application.h"
#include "ClockRate.h"
#include "QtWindowSupport.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QRegularExpression RateShown("^\\d+ MHz$");

bool ShowsRate(const TStaticText* readout)
{
    return RateShown.match(QString::fromStdString(readout->Text())).hasMatch();
}

void Reactivate(TForm1& form)
{
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(WindowOf(form), &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(WindowOf(form), &activate);
}

TEST(Activation, ShowRequestsDecideTheFirstShowing)
{
    {
        TForm1 form;
        Form1 = &form;
        Application::Instance()->ShowMainForm(form, ShowRequest::Maximized);
        EXPECT_TRUE(WindowOf(form)->isMaximized());
        EXPECT_TRUE(ShowsRate(form.StaticText2));
    }
    {
        TForm1 form;
        Form1 = &form;
        Application::Instance()->ShowMainForm(form, ShowRequest::MinimizedWithoutActivation);
        EXPECT_TRUE(WindowOf(form)->isMinimized());
        EXPECT_EQ(form.StaticText2->Text(), "") << "measured before the user restored the window";

        // The user restores it: its first activation measures.
        WindowOf(form)->showNormal();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(WindowOf(form), &activate);
        EXPECT_TRUE(ShowsRate(form.StaticText2));
        EXPECT_EQ(form.FocusedControl(), form.Button1);
    }
    Form1 = nullptr;
    ClockRateMHz = 0.0;
}

using ActivatedForm = ShownForm;

TEST_F(ActivatedForm, LaterActivationsDoNotMeasureAgain)
{
    ClockRateMHz = 1234.0;
    const std::string shown = form->StaticText2->Text();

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
    EXPECT_EQ(form->StaticText2->Text(), shown);
}

TEST(Lifetime, ClosingTheMainFormTerminatesTheApplicationAnotherOnlyHides)
{
    Application& application = *Application::Instance();
    TForm1* main = nullptr;
    TForm1* other = nullptr;
    EXPECT_FALSE(application.Terminated());
    application.CreateForm(main);
    application.CreateForm(other);
    WindowOf(*other)->show();
    other->Close();
    EXPECT_FALSE(application.Terminated());
    EXPECT_FALSE(WindowOf(*other)->isVisible());
    main->Close();
    EXPECT_TRUE(application.Terminated());
}

} // namespace
