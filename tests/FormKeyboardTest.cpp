/*
 * Calls the form's key handling directly, with no key events in between, and checks two results:
 * whether the form claims the key, and which control has the focus afterwards. Each row of the
 * table focuses its own starting control first, so the order of the rows does not matter. The held
 * modifiers count as much as the key: Tab alone moves the focus, Tab with Control is refused.
 */
#include "FormKeyboard.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FormKeyboard = ShownForm;

// Gives a fixed text when nothing is focused, so a lost focus fails the comparison readably
// instead of dereferencing null.
std::string FocusedName(const TForm& form)
{
    const TControl* focused = form.FocusedControl();
    return focused ? std::string(focused->Look().name) : "(none)";
}

TEST_F(FormKeyboard, TheFormTakesItsKeysOnlyWithoutCombinations)
{
    const HeldModifiers none;
    const HeldModifiers shift = {.shift = true};
    const HeldModifiers control = {.control = true};
    const HeldModifiers alt = {.alt = true};
    const HeldModifiers system = {.system = true};
    const HeldModifiers controlShift = {.shift = true, .control = true};
    struct Case {
        const char* from;
        FormKey key;
        HeldModifiers held;
        bool taken;
        const char* to;
    };
    // Tab stops at buttons, the arrows at readouts too: from Button1, Tab leads to Button2 but
    // Right to StaticText1. Both wrap: Shift+Tab and Left each go from Button1 to Button3.
    const Case cases[] = {
        {"Button1", FormKey::Tab, none, true, "Button2"},
        {"Button1", FormKey::Tab, shift, true, "Button3"},
        {"StaticText1", FormKey::Tab, none, true, "Button2"},
        {"Button1", FormKey::Right, none, true, "StaticText1"},
        {"Button1", FormKey::Down, shift, true, "StaticText1"}, // Shift changes nothing for the arrows
        {"Button1", FormKey::Left, none, true, "Button3"},
        {"StaticText1", FormKey::Up, none, true, "Button1"},
        {"StaticText1", FormKey::Escape, none, true, "StaticText1"},
        {"StaticText1", FormKey::Enter, none, true, "StaticText1"},
        {"Button1", FormKey::Tab, control, false, "Button1"},
        {"Button1", FormKey::Tab, controlShift, false, "Button1"},
        {"Button1", FormKey::Right, alt, false, "Button1"},
        {"Button1", FormKey::Down, system, false, "Button1"},
        {"Button1", FormKey::Escape, control, false, "Button1"},
        {"Button1", FormKey::F4, none, false, "Button1"},
        {"Button1", FormKey::Other, none, false, "Button1"},
    };
    for (const Case& c : cases) {
        const_cast<TControl*>(ControlNamed(*form, c.from))->SetFocus();
        EXPECT_EQ(ActOnFormKey(*form, c.key, c.held), c.taken) << c.from << " key " << int(c.key);
        // Checked for refused keys as well, which must leave the focus alone; Escape and Enter on
        // a readout are taken and still do not move it.
        EXPECT_EQ(FocusedName(*form), c.to) << c.from << " key " << int(c.key);
    }
}

} // namespace
