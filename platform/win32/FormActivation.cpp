/*
 * Keeps a form's keyboard focus across deactivation and reactivation: going inactive stores the
 * focused child in lastFocus, and becoming active gives it back if that handle still names a
 * window.
 */
#include "FormActivation.h"

#include "FormNative.h"
#include "Messages.h"

void OnFormActivate(TForm::Native& native, WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(native.window, focus))
            native.lastFocus = focus;
        return;
    }
    if (HIWORD(wParam)) // activated while minimised: no focus until restored
        return;
    SetFocus(native.lastFocus && IsWindow(native.lastFocus) ? native.lastFocus : native.window);
    if (!native.activationDeferred)
        PostMessageW(native.window, FormActivatedMessage, 0, 0);
}

void GiveFocusToControl(const TForm::Native& native)
{
    if (native.lastFocus && IsWindow(native.lastFocus))
        SetFocus(native.lastFocus);
}

void ShowWithActivationDeferred(TForm& form, int showCommand)
{
    TForm::Native& native = form.NativePart();
    // ShowWindow and SetForegroundWindow can send WM_ACTIVATE before they return, so the flag
    // spans both calls; OnFormActivate then sets the focus but posts nothing.
    native.activationDeferred = true;
    ShowWindow(native.window, showCommand);
    SetForegroundWindow(native.window);
    native.activationDeferred = false;
}
