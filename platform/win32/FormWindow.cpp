#include "FormWindow.h"

#include "Module.h"
#include "Resources.h"

#include <algorithm>

namespace {

constexpr wchar_t FormClassName[] = L"QuarzikForm";

// Posted to a form on activation, so that the activation handler runs from the
// event loop once the window is shown and painted, not in the middle of the showing.
// (The application's window numbers its own message after this one.)
constexpr UINT FormActivatedMessage = WM_APP + 1;

// WM_SYSCOMMAND's low four bits are the system's own.
constexpr WPARAM SystemCommandMask = 0xFFF0;

// The form comes with the window's creation and stays in its user data.
void AttachForm(HWND window, LPARAM creation)
{
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(creation);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
}

// The headings have no window of their own: each is drawn by the form's window in
// its font and colours, moved with the scrolled content. Measuring them is Form.cpp's.
LRESULT OnPaint(const TForm::Native& native)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(native.window, &paint);
    HGDIOBJ old = SelectObject(dc, native.windowFont);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    for (const auto& label : native.labels) {
        RECT at = label.rect;
        OffsetRect(&at, -native.scroll.x, -native.scroll.y);
        ExtTextOutW(dc, at.left, at.top, ETO_OPAQUE | ETO_CLIPPED, &at, label.text.c_str(), UINT(label.text.size()),
                    nullptr);
    }
    SelectObject(dc, old);
    EndPaint(native.window, &paint);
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

// The focused control is remembered while the window is inactive and given back on
// activation; the activation handler then runs from the event loop. Which control
// is next and when the handler runs is TForm's rule (Form.cpp).
LRESULT OnActivate(TForm::Native& native, WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(native.window, focus))
            native.lastFocus = focus;
        return 0;
    }
    if (HIWORD(wParam)) // activated while minimised: no focus until restored
        return 0;
    SetFocus(native.lastFocus && IsWindow(native.lastFocus) ? native.lastFocus : native.window);
    if (!native.activationDeferred)
        PostMessageW(native.window, FormActivatedMessage, 0, 0);
    return 0;
}

LRESULT OnActivated(TForm& form)
{
    form.Activated();
    return 0;
}

// The window itself never keeps the focus while a control can have it.
LRESULT OnSetFocus(const TForm::Native& native)
{
    if (native.lastFocus && IsWindow(native.lastFocus))
        SetFocus(native.lastFocus);
    return 0;
}

// The content scrolled so that `to` is at the client's top-left corner.
void ScrollTo(TForm::Native& native, POINT to)
{
    const int dx = native.scroll.x - to.x;
    const int dy = native.scroll.y - to.y;
    if (dx == 0 && dy == 0)
        return;
    native.scroll = to;
    ScrollWindowEx(native.window, dx, dy, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    SetScrollPos(native.window, SB_HORZ, to.x, TRUE);
    SetScrollPos(native.window, SB_VERT, to.y, TRUE);
}

// Scroll bars appear where the client is smaller than the content, which stays
// anchored to its top-left corner.
LRESULT OnSize(TForm::Native& native, HWND window, WPARAM wParam, LPARAM lParam)
{
    UpdateScrollBars(native);
    return DefWindowProcW(window, WM_SIZE, wParam, lParam);
}

// A WM_HSCROLL (SB_HORZ) or WM_VSCROLL (SB_VERT) request.
LRESULT OnScroll(TForm::Native& native, int bar, WORD request)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(native.window, bar, &info);
    const int step = native.scaling.LineHeight();
    int position = info.nPos;
    switch (request) {
    case SB_LINEUP:
        position -= step;
        break;
    case SB_LINEDOWN:
        position += step;
        break;
    case SB_PAGEUP:
        position -= int(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += int(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return 0;
    }
    position = std::clamp(position, 0, std::max(0, info.nMax - int(info.nPage) + 1));
    POINT to = native.scroll;
    (bar == SB_HORZ ? to.x : to.y) = position;
    ScrollTo(native, to);
    return 0;
}

// The main form minimises to the application's taskbar entry: its owner, the
// application's window, is minimised and hides the form (Application.cpp).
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
    case WM_HSCROLL: return OnScroll(native, SB_HORZ, LOWORD(wParam));
    case WM_VSCROLL: return OnScroll(native, SB_VERT, LOWORD(wParam));
    case WM_SYSCOMMAND: return OnSysCommand(*form, window, wParam, lParam);
    case WM_CLOSE: return OnClose(*form, window);
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The controls' window procedure, in front of each control's own.
constexpr wchar_t OriginalProcProperty[] = L"QuarzikControlProc";

WNDPROC OriginalProc(HWND control)
{
    return reinterpret_cast<WNDPROC>(GetPropW(control, OriginalProcProperty));
}

LRESULT CallOriginal(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(OriginalProc(control), control, message, wParam, lParam);
}

LRESULT OnControlSetFocus(HWND control, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CallOriginal(control, WM_SETFOCUS, wParam, lParam);
    if (TForm* form = FormOfControl(control))
        TForm::Native::ControlFocused(*form, control);
    return result;
}

// The control's own procedure back in place for its last message.
LRESULT OnControlNcDestroy(HWND control, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC original = OriginalProc(control);
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropW(control, OriginalProcProperty);
    return CallWindowProcW(original, control, WM_NCDESTROY, wParam, lParam);
}

LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS: return OnControlSetFocus(control, wParam, lParam);
    case WM_NCDESTROY: return OnControlNcDestroy(control, wParam, lParam);
    default: return CallOriginal(control, message, wParam, lParam);
    }
}

} // namespace

void TForm::Native::ControlFocused(TForm& form, HWND control)
{
    form.native_->lastFocus = control;
    form.FocusChanged();
}

ATOM FormClass()
{
    static const ATOM atom = [] {
        WNDCLASSEXW form = ProgramWindowClass(FormClassName, FormProc);
        form.hIconSm = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(QUARZIK_ICON), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                     LR_DEFAULTCOLOR | LR_SHARED));
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        return RegisterProgramWindowClass(form, "The window class could not be registered");
    }();
    return atom;
}

TForm* FormOfWindow(HWND window)
{
    if (!window || GetClassLongPtrW(window, GCW_ATOM) != FormClass())
        return nullptr;
    return reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

TForm* FormOfControl(HWND control)
{
    return control ? FormOfWindow(GetAncestor(control, GA_ROOT)) : nullptr;
}

void Subclass(HWND control)
{
    const LONG_PTR original = SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc));
    SetPropW(control, OriginalProcProperty, reinterpret_cast<HANDLE>(original));
}

// Exactly where the client, less the other bar if that one is needed, is smaller
// than the content.
void UpdateScrollBars(TForm::Native& native)
{
    if (native.updatingScrollBars || native.extent.cx == 0)
        return;
    native.updatingScrollBars = true;
    RECT client;
    GetClientRect(native.window, &client);
    const LONG style = GetWindowLongW(native.window, GWL_STYLE);
    int width = client.right + (style & WS_VSCROLL ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    int height = client.bottom + (style & WS_HSCROLL ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    bool horizontal = width < native.extent.cx;
    bool vertical = height < native.extent.cy;
    if (horizontal && !vertical)
        vertical = height - GetSystemMetrics(SM_CYHSCROLL) < native.extent.cy;
    if (vertical && !horizontal)
        horizontal = width - GetSystemMetrics(SM_CXVSCROLL) < native.extent.cx;
    if (vertical)
        width -= GetSystemMetrics(SM_CXVSCROLL);
    if (horizontal)
        height -= GetSystemMetrics(SM_CYHSCROLL);

    const POINT to = {horizontal ? std::clamp(int(native.scroll.x), 0, int(native.extent.cx) - width) : 0,
                      vertical ? std::clamp(int(native.scroll.y), 0, int(native.extent.cy) - height) : 0};
    ScrollTo(native, to);
    const auto set = [&](int bar, bool shown, LONG extent, int page, LONG position) {
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = shown ? extent - 1 : 0;
        info.nPage = shown ? UINT(page) : 0;
        info.nPos = position;
        SetScrollInfo(native.window, bar, &info, TRUE);
        ShowScrollBar(native.window, bar, shown);
    };
    set(SB_HORZ, horizontal, native.extent.cx, width, to.x);
    set(SB_VERT, vertical, native.extent.cy, height, to.y);
    native.updatingScrollBars = false;
}

void ShowWithActivationDeferred(TForm& form, int showCommand)
{
    TForm::Native& native = form.NativePart();
    native.activationDeferred = true;
    ShowWindow(native.window, showCommand);
    SetForegroundWindow(native.window);
    native.activationDeferred = false;
}
