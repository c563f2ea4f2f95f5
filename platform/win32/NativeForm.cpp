// TForm's native side on Windows: a top-level window of the program's own class
// with the controls as BUTTON and STATIC children, the heading drawn by the window,
// scroll bars when the client is smaller than the content, and the activation and
// focus bookkeeping the keyboard rules need.
#include "FormNative.h"

#include "Application.h"
#include "ApplicationWindow.h"
#include "Resources.h"
#include "ScrollBars.h"
#include "StartupFailure.h"
#include "Text.h"

#include <algorithm>

namespace {

constexpr wchar_t FormClassName[] = L"QuarzikForm";
// The window property in which Subclass keeps a control's own procedure for ControlProc.
constexpr wchar_t OriginalProcProperty[] = L"QuarzikControlProc";
// Posted on activation, so the activation handler runs from the event loop once
// the window is shown and painted, not in the middle of the showing.
constexpr UINT ActivatedMessage = WM_APP + 1;
// WS_CLIPCHILDREN keeps the form's background erasing and label drawing out of the areas its
// controls cover.
constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD ButtonStyle = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
// SS_NOTIFY lets a read-out take part in the focus; SS_SUNKEN is the thin border.
constexpr DWORD ReadoutStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_NOTIFY | SS_SUNKEN;

// Declared ahead because FormClass needs its address, while its body uses helpers defined further
// down.
LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

ATOM FormClass()
{
    static const ATOM atom = [] {
        WNDCLASSEXW form = {};
        form.cbSize = sizeof form;
        form.lpfnWndProc = FormProc;
        form.hInstance = Instance();
        form.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(QUARZIK_ICON));
        // The small icon is loaded at the system's own size for it; LR_SHARED leaves its lifetime
        // to the system, so nothing here destroys it.
        form.hIconSm = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(QUARZIK_ICON), IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                     LR_DEFAULTCOLOR | LR_SHARED));
        form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        form.lpszClassName = FormClassName;
        const ATOM registered = RegisterClassExW(&form);
        if (!registered)
            FailStartup("The window class could not be registered", int(GetLastError()));
        return registered;
    }();
    return atom;
}

bool FontInstalled(const std::wstring& face)
{
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // lfFaceName has room for 32 characters with the terminator, so at most 31 are copied; the
    // zeroed structure supplies the terminator.
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    // The callback runs only for a font that matches the face name, so being called at all is the
    // answer, passed back through the LPARAM.
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            // Returning 0 ends the enumeration at the first match.
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

bool DesignedFaceInstalled(const FontDescription& description)
{
    return FontInstalled(Widen(description.family));
}

// `height` is the character height in pixels, which CreateFont takes as negative.
HFONT MakeFont(const FontDescription& description, int height, BYTE characterSet)
{
    // The fallback is chosen here because CreateFontW does not fail on a missing face but
    // substitutes one of its own choice. The caller owns the returned font and must delete it.
    const std::wstring face = Widen(DesignedFaceInstalled(description) ? description.family : description.fallback);
    // A height of 13 is passed as -13 and matched against the character height; +13 would be
    // matched against the cell height, which includes the internal leading, and give smaller
    // letters.
    return CreateFontW(-height, 0, 0, 0, description.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, characterSet,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       face.c_str());
}

// Runs `draw` with `font` selected into a screen device context.
template <class Draw>
auto WithFont(HFONT font, Draw draw)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    auto result = draw(screen);
    // The previous font goes back before the device context is released, so `font` is no longer
    // selected anywhere when its owner deletes it.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return result;
}

int LineHeight(HFONT font)
{
    return WithFont(font, [](HDC dc) {
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        // tmHeight is ascent plus descent; the external leading between lines is not in it.
        return int(metrics.tmHeight);
    });
}

SIZE TextSize(HFONT font, const std::wstring& text)
{
    return WithFont(font, [&](HDC dc) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        // Empty text gets the font's line height explicitly, so its rectangle still stands one
        // line high.
        if (text.empty()) {
            TEXTMETRICW metrics = {};
            GetTextMetricsW(dc, &metrics);
            size.cy = metrics.tmHeight;
        }
        return size;
    });
}

void Extend(TForm::Native& native, const RECT& rect)
{
    // The extent only grows and is kept in unscrolled coordinates: at 200 by 100, a rectangle
    // ending at 150, 120 makes it 200 by 120.
    native.extent.cx = std::max(native.extent.cx, rect.right);
    native.extent.cy = std::max(native.extent.cy, rect.bottom);
}

void PaintLabels(const TForm::Native& native)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(native.window, &paint);
    HGDIOBJ old = SelectObject(dc, native.windowFont);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    for (const auto& label : native.labels) {
        // The copy is moved, never the stored rectangle, so repeated paints do not add up the
        // scroll offset.
        RECT at = label.rect;
        OffsetRect(&at, -native.scroll.x, -native.scroll.y);
        ExtTextOutW(dc, at.left, at.top, ETO_OPAQUE | ETO_CLIPPED, &at, label.text.c_str(), UINT(label.text.size()),
                    nullptr);
    }
    SelectObject(dc, old);
    EndPaint(native.window, &paint);
}

// The controls are subclassed to learn when they get the focus, which push
// buttons tell only with BS_NOTIFY and static controls never.
LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read before the switch because WM_NCDESTROY removes the property, and the call at the end
    // still needs the procedure.
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(control, OriginalProcProperty));
    switch (message) {
    case WM_SETFOCUS: {
        // The control handles the focus first; ControlFocused can then restyle the buttons without
        // the control's own focus handling still to come.
        const LRESULT result = CallWindowProcW(original, control, message, wParam, lParam);
        if (TForm* form = FormOfControl(control))
            TForm::Native::ControlFocused(*form, control);
        return result;
    }
    case WM_NCDESTROY:
        // WM_NCDESTROY is the last message a window gets. The control's own procedure goes back in
        // place, and the property is removed, as Windows requires before a window is gone.
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(control, OriginalProcProperty);
        break;
    default:
        break;
    }
    return CallWindowProcW(original, control, message, wParam, lParam);
}

void Subclass(HWND control)
{
    // The call returns the procedure it replaces. That value may be a special handle and not a
    // callable address, so ControlProc goes through CallWindowProcW and never calls it directly.
    const LONG_PTR original = SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc));
    SetPropW(control, OriginalProcProperty, reinterpret_cast<HANDLE>(original));
}

void OnActivate(TForm::Native& native, WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Only a focus on a child replaces lastFocus; when the window itself has the focus, or
        // this thread has none, the control remembered earlier is kept.
        if (focus && IsChild(native.window, focus))
            native.lastFocus = focus;
        return;
    }
    if (HIWORD(wParam)) // activated while minimised: no focus until restored
        return;
    // IsWindow covers a control destroyed since it was remembered; the form's window then takes
    // the focus itself.
    SetFocus(native.lastFocus && IsWindow(native.lastFocus) ? native.lastFocus : native.window);
    if (!native.activationDeferred)
        PostMessageW(native.window, ActivatedMessage, 0, 0);
}

bool IsMainForm(const TForm& form)
{
    const Application* application = Application::Instance();
    // Without an Application no form counts as the main one: closing then hides the window, and
    // minimising is left to the system.
    return application && application->MainForm() == &form;
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE brings the `this` that the constructor gave to CreateWindowExW. From here on
    // messages find the form, but native.window stays null until CreateWindowExW returns, so
    // handlers reached during creation cannot count on it.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages arrive without a form before WM_NCCREATE, and again once the destructor has cleared
    // the user data; both kinds get the default handling.
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    TForm::Native& native = form->NativePart();

    switch (message) {
    case WM_PAINT:
        PaintLabels(native);
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        // The system paints the control's background with the returned brush. A system colour
        // brush belongs to the system and must not be deleted.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_COMMAND:
        // BN_CLICKED is 0, which is also the high word of a menu command, so lParam decides: it is
        // the control's handle, and zero for a menu.
        if (HIWORD(wParam) == BN_CLICKED && lParam) {
            const auto click = native.onClick.find(reinterpret_cast<HWND>(lParam));
            if (click != native.onClick.end() && click->second)
                form->RunHandler(click->second);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        OnActivate(native, wParam);
        return 0;
    case ActivatedMessage:
        form->Activated();
        return 0;
    case WM_SETFOCUS:
        // The window itself never keeps the focus while a control can have it.
        if (native.lastFocus && IsWindow(native.lastFocus))
            SetFocus(native.lastFocus);
        return 0;
    case WM_SIZE:
        UpdateScrollBars(native);
        break;
    case WM_HSCROLL:
        OnScroll(native, SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        OnScroll(native, SB_VERT, LOWORD(wParam));
        return 0;
    case WM_SYSCOMMAND:
        // The main form minimises to the application's taskbar entry.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && IsMainForm(*form)) {
            // Returning without DefWindowProcW keeps the form from also being minimised on its
            // own.
            MinimizeApplication();
            return 0;
        }
        break;
    case WM_CLOSE:
        // Nothing objects to closing; the main form's closing ends the program,
        // and the window goes when the application destroys its forms.
        if (IsMainForm(*form))
            Application::Instance()->Terminate();
        else
            ShowWindow(window, SW_HIDE);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

TForm* FormOfWindow(HWND window)
{
    // FormClass registers the class if no form has done so yet, so there is an atom to compare
    // with even before the first form.
    if (!window || GetClassLongPtrW(window, GCW_ATOM) != FormClass())
        return nullptr;
    return reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

TForm* FormOfControl(HWND control)
{
    // GA_ROOT follows parents and not owners, so the climb ends at the form and does not go on to
    // the application's window.
    return control ? FormOfWindow(GetAncestor(control, GA_ROOT)) : nullptr;
}

void TForm::Native::ControlFocused(TForm& form, HWND control)
{
    // Noted at each focus change, not just on deactivation, so WM_SETFOCUS on the form has a
    // current control to pass the focus to.
    form.native_->lastFocus = control;
    form.UpdateDefaultButton();
}

TForm::TForm(const WindowLook& look, int density)
    : look_(look), native_(std::make_unique<Native>())
{
    Native& native = *native_;
    // The font is made before the window because its measured line height goes into the scaling,
    // which later places the controls.
    native.windowFont = MakeFont(look.font, ScaledWindowFontHeight(look.font.height, density), DEFAULT_CHARSET);
    ShownWindowFont shown = {DesignedFaceInstalled(look.font), LineHeight(native.windowFont), 0};
    if (!shown.designedFace) {
        // A scalable stand-in: its lines at the designed height are the same at any density.
        const HFONT designSize = MakeFont(look.font, look.font.height, DEFAULT_CHARSET);
        shown.lineHeightAtDesignSize = LineHeight(designSize);
        DeleteObject(designSize);
    }
    native.scaling = FormScaling(density, WindowFontLineHeight(shown, look.fontLineHeight), look.fontLineHeight);

    // Owned by the application's window: no taskbar entry of its own, and hidden
    // with it when the application is minimised.
    const Application* application = Application::Instance();
    // With no Application the owner is null and the form is an ordinary unowned window.
    HWND owner = application ? application->NativePart().window : nullptr;
    const Bounds& frame = look.frame;
    native.window = CreateWindowExW(0, MAKEINTATOM(FormClass()), Widen(look.caption).c_str(), FormStyle, frame.left,
                                    frame.top, frame.width, frame.height, owner, nullptr, Instance(), this);
    if (!native.window)
        FailStartup("The window could not be created", int(GetLastError()));
    SendMessageW(native.window, WM_SETFONT, reinterpret_cast<WPARAM>(native.windowFont), FALSE);
}

TForm::~TForm()
{
    ForgetActivation(this);
    Native& native = *native_;
    // The window's last messages find no form any more.
    SetWindowLongPtrW(native.window, GWLP_USERDATA, 0);
    // This destroys the child controls too, and their ControlProc takes itself off on
    // WM_NCDESTROY. The fonts are deleted only afterwards, since the controls use them until then.
    DestroyWindow(native.window);
    controls_.clear();
    for (HFONT font : native.controlFonts)
        DeleteObject(font);
    DeleteObject(native.windowFont);
}

NativeHandle TForm::Handle() const
{
    return native_->window;
}

void TForm::Close()
{
    // Sent and not posted, so WM_CLOSE has been handled when Close returns, by the same path as
    // the window's close box.
    SendMessageW(native_->window, WM_CLOSE, 0, 0);
}

int TForm::ScreenDensity()
{
    HDC screen = GetDC(nullptr);
    const int density = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return density > 0 ? density : DesignDensity;
}

namespace {

HWND MakeControl(const wchar_t* className, DWORD style, const ControlLook& look, TForm::Native& native, int id)
{
    const Bounds bounds = native.scaling.Place(look.bounds);
    // Place gives unscrolled coordinates, while a child is positioned in the client as scrolled:
    // left 50 with scroll.x 20 creates it at 30. Extend below still gets the unscrolled 50.
    HWND control = CreateWindowExW(0, className, Widen(look.text).c_str(), style, bounds.left - native.scroll.x,
                                   bounds.top - native.scroll.y, bounds.width, bounds.height, native.window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    if (!control)
        FailStartup("A control of the window could not be created", int(GetLastError()));
    HFONT font = native.windowFont;
    // A font made for one control goes into controlFonts, which the destructor empties of handles;
    // the shared windowFont stays out of that list so that it is deleted just once.
    if (look.font) {
        font = MakeFont(*look.font, native.scaling.FontHeight(look.font->height), ANSI_CHARSET);
        native.controlFonts.push_back(font);
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Subclass(control);
    Extend(native, {bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height});
    return control;
}

} // namespace

TLabel* TForm::AddLabel(const ControlLook& look)
{
    Native& native = *native_;
    const Bounds bounds = native.scaling.Place(look.bounds);
    std::wstring text = Widen(look.text);
    // Only the position comes from look.bounds; the size is measured in the font PaintLabels draws
    // with. Text of 80 by 16 placed at 10, 20 gives the rectangle 10, 20, 90, 36.
    const SIZE size = TextSize(native.windowFont, text);
    const RECT rect = {bounds.left, bounds.top, bounds.left + size.cx, bounds.top + size.cy};
    native.labels.push_back({rect, std::move(text)});
    Extend(native, rect);
    // A label has no window, hence the null handle; what appears on screen is the entry in
    // native.labels.
    return Adopt<TLabel>(nullptr, look);
}

TButton* TForm::AddButton(const ControlLook& look, std::function<void()> onClick)
{
    const DWORD style = ButtonStyle | (look.tabStop ? WS_TABSTOP : 0);
    // The ID is one more than the present size of controls_, so numbering starts at 1: with three
    // entries the button gets 4.
    HWND button = MakeControl(L"BUTTON", style, look, *native_, int(controls_.size()) + 1);
    native_->onClick[button] = std::move(onClick);
    return Adopt<TButton>(button, look);
}

TStaticText* TForm::AddStaticText(const ControlLook& look)
{
    HWND readout = MakeControl(L"STATIC", ReadoutStyle, look, *native_, int(controls_.size()) + 1);
    return Adopt<TStaticText>(readout, look);
}

void TForm::FinishBuilding(std::function<void()> onActivate)
{
    onActivate_ = std::move(onActivate);
    OrderFocusRing();
    // The children's order is the tab order too, for whatever walks them.
    HWND previous = HWND_TOP;
    for (TControl* control : focusRing_) {
        // Each control goes directly behind the one before, so a ring of A, B, C becomes the
        // z-order A, B, C. The flags make the zero position and size ignored.
        SetWindowPos(control->Handle(), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control->Handle();
    }
    // Comes after the controls have been added, because the scroll bars depend on the extent they
    // built up.
    UpdateScrollBars(*native_);
}

void TForm::UpdateDefaultButton()
{
    const TControl* focused = FocusedControl();
    for (TControl* control : focusRing_) {
        auto* button = dynamic_cast<TButton*>(control);
        if (!button)
            continue;
        // The whole ring is walked, so the button that lost the focus is reset in the same pass.
        // When a read-out has the focus, no button in the ring stays default.
        const bool wanted = control == focused;
        // The message goes out only on a change, which spares the other buttons a redraw; its last
        // argument, TRUE, asks for one.
        if (button->IsDefault() != wanted)
            SendMessageW(button->Handle(), BM_SETSTYLE, wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}
