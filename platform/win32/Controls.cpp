// The controls on Windows: push buttons and read-outs are native child windows;
// the heading has none, the form draws it.
#include "Controls.h"

#include "FloatingPoint.h"
#include "FormWindow.h"
#include "Text.h"

bool TControl::Focused() const
{
    if (!handle_)
        return false;
    TForm* form = FormOfControl(handle_);
    HWND focus = GetFocus();
    // The window's focused control, whether or not the window is the active one.
    if (!form || (focus && FormOfControl(focus) == form) || focus == form->Handle())
        return focus == handle_;
    return form->NativePart().lastFocus == handle_;
}

void TControl::SetFocus()
{
    FpuScope platform(FpuScope::Platform);
    if (TForm* form = FormOfControl(handle_))
        form->NativePart().lastFocus = handle_;
    ::SetFocus(handle_);
}

void TButton::Click()
{
    FpuScope platform(FpuScope::Platform);
    SendMessageW(Handle(), BM_CLICK, 0, 0);
}

bool TButton::IsDefault() const
{
    return (GetWindowLongW(Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void TButton::SetDefault(bool isDefault)
{
    // A new style repaints the button: only when it changes.
    if (IsDefault() != isDefault)
        SendMessageW(Handle(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TStaticText::SetText(const std::string& text)
{
    FpuScope platform(FpuScope::Platform);
    SetWindowTextW(Handle(), Widen(text).c_str());
}
