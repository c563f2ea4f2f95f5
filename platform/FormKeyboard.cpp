#include "FormKeyboard.h"

#include "Form.h"

bool ActOnFormKey(TForm& form, FormKey key, HeldModifiers held)
{
    // Where no window manager or system takes Alt+F4 for itself, the form closes.
    if (key == FormKey::F4 && held.alt && !held.control && !held.shift && !held.system) {
        form.Close();
        return true;
    }
    // Combinations are the system's and the focused control's.
    if (held.control || held.alt || held.system)
        return false;

    switch (key) {
    case FormKey::Tab:
        form.MoveFocus(held.shift ? -1 : +1, true);
        return true;
    case FormKey::Right:
    case FormKey::Down:
        form.MoveFocus(+1, false);
        return true;
    case FormKey::Left:
    case FormKey::Up:
        form.MoveFocus(-1, false);
        return true;
    case FormKey::Enter:
        // The focused button is the default one; a focused read-out has none.
        if (auto* button = dynamic_cast<TButton*>(form.FocusedControl()))
            button->Click();
        return true;
    case FormKey::Escape:
        return true;
    case FormKey::F4:
    case FormKey::Other:
        break;
    }
    return false;
}
