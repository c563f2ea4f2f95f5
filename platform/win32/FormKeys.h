// The forms' keyboard, taken before a key reaches the focused control: Tab and
// Shift+Tab through the buttons, arrows through every focusable control, Enter on
// the focused button, Esc swallowed. The event loop calls it; the focus order is
// TForm's.
#pragma once

#include <windows.h>

// True when the key was a form key and has been acted on.
bool HandleFormKey(const MSG& message);
