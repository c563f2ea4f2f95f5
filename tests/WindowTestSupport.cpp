/*
 * Gives each window test a fresh main form, shown through the application object and destroyed
 * afterwards, and helps tests find controls by name and check the rate text.
 */
#include "WindowTestSupport.h"

#include "Application.h"
#include "ApplicationTestAccess.h"
#include "ClockRate.h"
#include "FormTestAccess.h"

void ShownForm::SetUp()
{
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    ApplicationTestAccess::Attach(*Application::Instance(), *form);
    ApplicationTestAccess::ShowMainForm(*Application::Instance(), *form);
}

void ShownForm::TearDown()
{
    // Cleared before the form is destroyed, so that Form1 does not dangle; the fixture's
    // unique_ptr is the owner.
    Form1 = nullptr;
    form.reset();
    // The rate outlives the fixture, so a value left here would carry into the next test.
    ClockRateMHz = 0.0;
}

const TControl* ControlNamed(const TForm& form, std::string_view name)
{
    for (const TControl* control : FormTestAccess::Controls(form))
        if (control->Look().name == name)
            return control;
    return nullptr;
}

bool IsRateText(std::string_view text)
{
    constexpr std::string_view Unit = " MHz";
    // The bare unit must be refused here: the digit search below finds nothing wrong in an empty
    // number and would accept " MHz".
    if (!text.ends_with(Unit) || text.size() == Unit.size())
        return false;
    // Plain string work rather than <regex>, whose code some compilers warn about in
    // sanitized builds.
    return text.substr(0, text.size() - Unit.size()).find_first_not_of("0123456789") == std::string_view::npos;
}
