// The window procedure of the program's forms: each message it handles goes to a
// small handler of its own; the rest to the system's default.
#pragma once

#include <windows.h>

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
