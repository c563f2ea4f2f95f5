// The forms' keyboard, the same on every platform: which keys a form takes before
// the focused control sees them, and what each does. Tab and Shift+Tab move through
// the buttons, the arrows through every focusable control, Enter clicks the focused
// button, Esc is swallowed, Alt+F4 closes the form; a key with Ctrl, Alt or the
// system key held is not the form's (Alt+F4 apart). Telling which key was pressed
// and which modifiers were held is the platform's; the focus order is TForm's.
#pragma once

class TForm;

// The keys a form may take; every other one is Other.
enum class FormKey { Tab, Left, Right, Up, Down, Enter, Escape, F4, Other };

struct HeldModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool system = false; // Windows' logo key; Qt's Meta
};

// Acts on a key pressed in `form`. True when the key was the form's, and nothing
// else must see it.
bool ActOnFormKey(TForm& form, FormKey key, HeldModifiers held);
