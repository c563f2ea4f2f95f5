#include "WindowTestSupport.h"

#include "Application.h"
#include "ClockRate.h"

void ShownForm::SetUp()
{
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    Application::Instance()->ShowMainForm(*form, ShowRequest::Normal);
}

void ShownForm::TearDown()
{
    Form1 = nullptr;
    form.reset();
    ClockRateMHz = 0.0;
}

const TControl* ControlNamed(const TForm& form, std::string_view name)
{
    for (const TControl* control : form.Controls())
        if (control->Name() == name)
            return control;
    return nullptr;
}
