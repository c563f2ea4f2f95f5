#include "Application.h"
#include "ClockRate.h"
#include "StaticText.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QRegularExpression RateShown("^\\d+ MHz$");

void Reactivate(TForm1& form)
{
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&form, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activate);
}

TEST(Activation, FirstShowingFocusesCpuTicksAndMeasuresBeforeReturning)
{
    TForm1 form;
    Form1 = &form;
    EXPECT_TRUE(form.StaticText1->text().isEmpty());
    EXPECT_TRUE(form.StaticText2->text().isEmpty());

    Application::Instance()->ShowMainForm(&form, ShowRequest::Normal);

    // No event loop has run: the rate was measured nested in the showing.
    EXPECT_TRUE(RateShown.match(form.StaticText2->text()).hasMatch()) << form.StaticText2->text().toStdString();
    EXPECT_GT(ClockRateMHz, 0.0);
    EXPECT_TRUE(form.StaticText1->text().isEmpty());
    EXPECT_EQ(form.focusWidget(), form.Button1);
    EXPECT_TRUE(form.Button1->isDefault());
    Form1 = nullptr;
    ClockRateMHz = 0.0;
}

TEST(Activation, ShowRequestsDecideTheFirstShowing)
{
    {
        TForm1 form;
        Form1 = &form;
        Application::Instance()->ShowMainForm(&form, ShowRequest::Maximized);
        EXPECT_TRUE(form.isMaximized());
        EXPECT_TRUE(RateShown.match(form.StaticText2->text()).hasMatch());
    }
    {
        TForm1 form;
        Form1 = &form;
        Application::Instance()->ShowMainForm(&form, ShowRequest::MinimizedWithoutActivation);
        EXPECT_TRUE(form.isMinimized());
        EXPECT_TRUE(form.StaticText2->text().isEmpty()) << "measured before the user restored the window";

        // The user restores it: its first activation measures.
        form.showNormal();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate);
        EXPECT_TRUE(RateShown.match(form.StaticText2->text()).hasMatch());
        EXPECT_EQ(form.focusWidget(), form.Button1);
    }
    Form1 = nullptr;
    ClockRateMHz = 0.0;
}

using ActivatedForm = ShownForm;

TEST_F(ActivatedForm, LaterActivationsDoNotMeasureAgain)
{
    ClockRateMHz = 1234.0;
    const QString shown = form->StaticText2->text();

    Reactivate(*form);
    form->showMinimized();
    form->showNormal();
    Reactivate(*form);
    {
        MessageBoxWatch watch; // dismissing an error box re-activates the window
        ClockRateMHz = 0.0;
        form->Button2->click();
        ClockRateMHz = 1234.0;
        EXPECT_TRUE(watch.seen);
    }
    Reactivate(*form);

    EXPECT_EQ(ClockRateMHz, 1234.0);
    EXPECT_EQ(form->StaticText2->text(), shown);
}

TEST(Lifetime, ClosingTheMainFormEndsTheProgram)
{
    Application& application = *Application::Instance();
    TForm1* main = nullptr;
    EXPECT_FALSE(application.Terminated());
    application.CreateForm(main);
    main->close();
    EXPECT_TRUE(application.Terminated());
}

} // namespace
