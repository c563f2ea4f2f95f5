// The program's module on Windows: its instance handle, and the window classes it
// registers with the program's icon. What each class's windows do is their
// window procedure's.
#pragma once

#include <windows.h>

#include <string_view>

HINSTANCE Instance();

// A class of the program's windows: this module, the program's icon, the arrow
// cursor; the caller adds what else its windows need.
WNDCLASSEXW ProgramWindowClass(const wchar_t* name, WNDPROC procedure);

// Registers the class; a refusal ends the start-up, saying `failure`.
ATOM RegisterProgramWindowClass(const WNDCLASSEXW& windowClass, std::string_view failure);
