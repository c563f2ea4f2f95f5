#include "WindowTestSupport.h"

#include "Application.h"
#include "ApplicationInspector.h"
#include "ClockRate.h"
#include "FormInspector.h"

void ShownForm::SetUp()
{
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    ApplicationInspector::Attach(*Application::Instance(), *form);
    ApplicationInspector::ShowMainForm(*Application::Instance(), *form);
}

void ShownForm::TearDown()
{
    Form1 = nullptr;
    form.reset();
    ClockRateMHz = 0.0;
}

const TControl* ControlNamed(const TForm& form, std::string_view name)
{
    for (const TControl* control : FormInspector::Controls(form))
        if (control->Look().name == name)
            return control;
    return nullptr;
}

bool IsRateText(std::string_view text)
{
    constexpr std::string_view Unit = " MHz";
    if (!text.ends_with(Unit) || text.size() == Unit.size())
        return false;
    // Plain string work rather than <regex>, whose code some compilers warn about in
    // sanitized builds.
    return text.substr(0, text.size() - Unit.size()).find_first_not_of("0123456789") == std::string_view::npos;
}
