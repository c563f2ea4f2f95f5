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
    native.activationDeferred = true;
    ShowWindow(native.window, showCommand);
    SetForegroundWindow(native.window);
    native.activationDeferred = false;
}

void TForm::Native::ControlFocused(TForm& form, HWND control)
{
    form.native_->lastFocus = control;
    form.FocusChanged();
}

void TForm::UpdateDefaultButton()
{
    const TControl* focused = FocusedControl();
    for (TControl* control : focusRing_) {
        auto* button = dynamic_cast<TButton*>(control);
        if (!button)
            continue;
        const bool wanted = control == focused;
        if (button->IsDefault() != wanted)
            SendMessageW(button->Handle(), BM_SETSTYLE, wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}
