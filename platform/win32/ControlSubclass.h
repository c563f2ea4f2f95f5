// The forms' controls are subclassed to learn when they get the focus, which push
// buttons tell only with BS_NOTIFY and static controls never. What the focus means
// to the form is TForm::Native::ControlFocused's.
#pragma once

#include <windows.h>

// Puts ControlProc in front of the control's own window procedure until the
// control is destroyed.
void Subclass(HWND control);
