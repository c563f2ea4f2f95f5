// The forms' keyboard on Windows, taken before a key reaches the focused control:
// a key press is read as the form key it is, with the modifiers held, and handed to
// the shared table (FormKeyboard.h). The event loop calls it.
#pragma once

#include <windows.h>

// True when the key was a form key and has been acted on.
bool HandleFormKey(const MSG& message);
