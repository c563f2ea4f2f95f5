// A form's activation and focus on Windows: the focused control remembered while
// the window is inactive and given back on activation, and the activation handler
// run from the event loop. Which control is next and when the handler runs is
// TForm's rule; the default button's drawing is TForm's (Form.cpp).
#pragma once

#include "Form.h"

#include <windows.h>

// WM_ACTIVATE.
void OnFormActivate(TForm::Native& native, WPARAM wParam);

// WM_SETFOCUS: the window itself never keeps the focus while a control can have it.
void GiveFocusToControl(const TForm::Native& native);

// Shows the window with `showCommand` and brings it to the foreground without
// posting its activation: the caller runs TForm::Activated once it is painted.
void ShowWithActivationDeferred(TForm& form, int showCommand);
