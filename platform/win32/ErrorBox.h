// The message box that reports an error escaping one of the program's handlers:
// stop icon, one OK button, owned by the application's window, with every other
// window of the program disabled while it is open and the active window and its
// focused control given back afterwards. Its text and caption are the caller's.
#pragma once

#include <windows.h>

#include <string>

void ShowErrorBox(HWND owner, const std::wstring& caption, const std::wstring& text);
