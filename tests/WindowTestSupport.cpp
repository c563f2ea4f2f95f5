#include "WindowTestSupport.h"

#include "Application.h"
#include "ClockRate.h"
#include "StaticText.h"

#include <QAbstractButton>
#include <QApplication>

void ShownForm::SetUp()
{
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    Application::Instance()->ShowMainForm(form.get(), ShowRequest::Normal);
}

void ShownForm::TearDown()
{
    Form1 = nullptr;
    form.reset();
    ClockRateMHz = 0.0;
}

MessageBoxWatch::MessageBoxWatch()
{
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer_.stop();
        seen = true;
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        modality = box->windowModality();
        box->button(QMessageBox::Ok)->click();
    });
    timer_.start();
}
