/*
 * Records the focused control before FocusChanged runs, so lastFocus is current.
 */
#include "FormNative.h"

void TForm::Native::ControlFocused(TForm& form, HWND control)
{
    form.native_->lastFocus = control;
    form.FocusChanged();
}
