// The window class of the program's forms, and the way back from a window or a
// control to its form. The class's window procedure is FormProc's.
#pragma once

#include <windows.h>

class TForm;

inline constexpr wchar_t FormClassName[] = L"QuarzikForm";

// Registered on first use.
ATOM FormClass();

// The form a top-level window of the program belongs to; null for any other window.
TForm* FormOfWindow(HWND window);

// The form a control belongs to.
TForm* FormOfControl(HWND control);
