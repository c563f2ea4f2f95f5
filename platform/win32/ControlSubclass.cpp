/*
 * Routes a control's messages through ControlProc, which tells the form of a gained focus and
 * passes every message on to the control's former procedure. Subclass keeps that procedure as a
 * window property, where each call looks it up, until WM_NCDESTROY removes it.
 */
#include "ControlSubclass.h"

#include "FormClass.h"
#include "FormNative.h"

namespace {

constexpr wchar_t OriginalProcProperty[] = L"QuarzikControlProc";

WNDPROC OriginalProc(HWND control)
{
    return reinterpret_cast<WNDPROC>(GetPropW(control, OriginalProcProperty));
}

LRESULT CallOriginal(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(OriginalProc(control), control, message, wParam, lParam);
}

LRESULT OnSetFocus(HWND control, WPARAM wParam, LPARAM lParam)
{
    // The control handles the focus first; the form hears of it afterwards, and the control's own
    // result is returned.
    const LRESULT result = CallOriginal(control, WM_SETFOCUS, wParam, lParam);
    if (TForm* form = FormOfControl(control))
        TForm::Native::ControlFocused(*form, control);
    return result;
}

// The control's own procedure back in place for its last message.
LRESULT OnNcDestroy(HWND control, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC original = OriginalProc(control);
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropW(control, OriginalProcProperty);
    return CallWindowProcW(original, control, WM_NCDESTROY, wParam, lParam);
}

LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS: return OnSetFocus(control, wParam, lParam);
    case WM_NCDESTROY: return OnNcDestroy(control, wParam, lParam);
    default: return CallOriginal(control, message, wParam, lParam);
    }
}

} // namespace

// Once per control: a second call would record ControlProc as its own original, and CallOriginal
// would then never end.
void Subclass(HWND control)
{
    const LONG_PTR original = SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc));
    SetPropW(control, OriginalProcProperty, reinterpret_cast<HANDLE>(original));
}
