#include "FormProc.h"

#include "FormActivation.h"
#include "FormNative.h"
#include "LabelPainting.h"
#include "Messages.h"
#include "ScrollBars.h"

namespace {

// WM_SYSCOMMAND's low four bits are the system's own.
constexpr WPARAM SystemCommandMask = 0xFFF0;

// The form comes with the window's creation and stays in its user data.
void AttachForm(HWND window, LPARAM creation)
{
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(creation);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
}

LRESULT OnPaint(const TForm::Native& native)
{
    PaintLabels(native);
    return 0;
}

// The controls in the system's colours for text and button faces.
LRESULT OnControlColor(WPARAM wParam)
{
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// A button's click runs the handler registered under the button's control ID.
LRESULT OnCommand(TForm& form, HWND window, WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED || !lParam)
        return DefWindowProcW(window, WM_COMMAND, wParam, lParam);
    const auto& onClick = form.NativePart().onClick;
    const auto click = onClick.find(LOWORD(wParam));
    if (click != onClick.end() && click->second)
        form.RunHandler(click->second);
    return 0;
}

LRESULT OnActivate(TForm::Native& native, WPARAM wParam)
{
    OnFormActivate(native, wParam);
    return 0;
}

LRESULT OnActivated(TForm& form)
{
    form.Activated();
    return 0;
}

LRESULT OnSetFocus(const TForm::Native& native)
{
    GiveFocusToControl(native);
    return 0;
}

LRESULT OnSize(TForm::Native& native, HWND window, WPARAM wParam, LPARAM lParam)
{
    UpdateScrollBars(native);
    return DefWindowProcW(window, WM_SIZE, wParam, lParam);
}

LRESULT OnHScroll(TForm::Native& native, WPARAM wParam)
{
    OnScroll(native, SB_HORZ, LOWORD(wParam));
    return 0;
}

LRESULT OnVScroll(TForm::Native& native, WPARAM wParam)
{
    OnScroll(native, SB_VERT, LOWORD(wParam));
    return 0;
}

// The main form minimises to the application's taskbar entry: its owner, the
// application's window, is minimised and hides the form (ApplicationWindow.cpp).
LRESULT OnSysCommand(const TForm& form, HWND window, WPARAM wParam, LPARAM lParam)
{
    HWND application = GetWindow(window, GW_OWNER);
    if ((wParam & SystemCommandMask) == SC_MINIMIZE && form.IsMainForm() && application) {
        ShowWindow(application, SW_MINIMIZE);
        return 0;
    }
    return DefWindowProcW(window, WM_SYSCOMMAND, wParam, lParam);
}

// Nothing objects to closing: the main form's closing ends the program, and its
// window goes when the application destroys its forms; another form is hidden.
LRESULT OnClose(TForm& form, HWND window)
{
    if (!form.CloseRequested())
        ShowWindow(window, SW_HIDE);
    return 0;
}

} // namespace

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        AttachForm(window, lParam);
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    TForm::Native& native = form->NativePart();

    switch (message) {
    case WM_PAINT: return OnPaint(native);
    case WM_CTLCOLORSTATIC: return OnControlColor(wParam);
    case WM_CTLCOLORBTN: return OnControlColor(wParam);
    case WM_COMMAND: return OnCommand(*form, window, wParam, lParam);
    case WM_ACTIVATE: return OnActivate(native, wParam);
    case FormActivatedMessage: return OnActivated(*form);
    case WM_SETFOCUS: return OnSetFocus(native);
    case WM_SIZE: return OnSize(native, window, wParam, lParam);
    case WM_HSCROLL: return OnHScroll(native, wParam);
    case WM_VSCROLL: return OnVScroll(native, wParam);
    case WM_SYSCOMMAND: return OnSysCommand(*form, window, wParam, lParam);
    case WM_CLOSE: return OnClose(*form, window);
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
