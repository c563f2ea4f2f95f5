// TForm's members on Windows: a top-level window of the forms' class in the designed
// font (the designed face where installed, else its fallback), owned by the
// application's window once the Application adopts the form; the buttons and
// read-outs as BUTTON and STATIC children, each with its control ID, which finds a
// button's handler; the headings measured and left to the window to draw; and the
// content's extent, which the scroll bars follow. What the window does is
// FormWindow.cpp's.
#include "FormWindow.h"

#include "Module.h"
#include "StartupFailure.h"
#include "Text.h"

#include <algorithm>

namespace {

bool FontInstalled(const std::wstring& face)
{
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// Runs `draw` with `font` selected into a screen device context.
template <class Draw>
auto WithFont(HFONT font, Draw draw)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    auto result = draw(screen);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return result;
}

bool DesignedFaceInstalled(const FontDescription& description)
{
    return FontInstalled(Widen(description.family));
}

// `height` is the character height in pixels; the caller deletes the font. CreateFont
// takes it as negative.
HFONT MakeFont(const FontDescription& description, int height, BYTE characterSet)
{
    const std::wstring face = Widen(DesignedFaceInstalled(description) ? description.family : description.fallback);
    return CreateFontW(-height, 0, 0, 0, description.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, characterSet,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       face.c_str());
}

int LineHeight(HFONT font)
{
    return WithFont(font, [](HDC dc) {
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        return int(metrics.tmHeight);
    });
}

// The size of `text` drawn in `font`; an empty text is one line high.
SIZE TextSize(HFONT font, const std::wstring& text)
{
    return WithFont(font, [&](HDC dc) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        if (text.empty()) {
            TEXTMETRICW metrics = {};
            GetTextMetricsW(dc, &metrics);
            size.cy = metrics.tmHeight;
        }
        return size;
    });
}

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The window font at the form's density and the scaling that follows from the lines
// it shows.
void ChooseFonts(TForm::Native& native, const WindowLook& look, int density)
{
    native.windowFont = MakeFont(look.font, ScaledWindowFontHeight(look.font.height, density), DEFAULT_CHARSET);
    ShownWindowFont shown = {DesignedFaceInstalled(look.font), LineHeight(native.windowFont), 0};
    if (!shown.designedFace) {
        // A scalable stand-in: its lines at the designed height are the same at any density.
        const HFONT designSize = MakeFont(look.font, look.font.height, DEFAULT_CHARSET);
        shown.lineHeightAtDesignSize = LineHeight(designSize);
        DeleteObject(designSize);
    }
    native.scaling = FormScaling(density, WindowFontLineHeight(shown, look.fontLineHeight), look.fontLineHeight);
}

} // namespace

TForm::TForm(const WindowLook& look, int density)
    : look_(look), native_(std::make_unique<Native>())
{
    Native& native = *native_;
    ChooseFonts(native, look, density);
    const Bounds& frame = look.frame;
    native.window = CreateWindowExW(0, MAKEINTATOM(FormClass()), Widen(look.caption).c_str(), FormStyle, frame.left,
                                    frame.top, frame.width, frame.height, nullptr, nullptr, Instance(), this);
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
    SendMessageW(native_->window, WM_CLOSE, 0, 0);
}

int TForm::ScreenDensity()
{
    HDC screen = GetDC(nullptr);
    const int density = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return ScreenDensityOrDesign(density);
}

namespace {

constexpr DWORD ButtonStyle = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
// SS_NOTIFY lets a read-out take part in the focus; SS_SUNKEN is the thin border.
constexpr DWORD ReadoutStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_NOTIFY | SS_SUNKEN;

void Extend(TForm::Native& native, const RECT& rect)
{
    native.extent.cx = std::max(native.extent.cx, rect.right);
    native.extent.cy = std::max(native.extent.cy, rect.bottom);
}

HWND MakeControl(const wchar_t* className, DWORD style, const ControlLook& look, TForm::Native& native, WORD id)
{
    const Bounds bounds = native.scaling.Place(look.bounds);
    HWND control = CreateWindowExW(0, className, Widen(look.text).c_str(), style, bounds.left - native.scroll.x,
                                   bounds.top - native.scroll.y, bounds.width, bounds.height, native.window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    if (!control)
        FailStartup("A control of the window could not be created", int(GetLastError()));
    HFONT font = native.windowFont;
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
    const SIZE size = TextSize(native.windowFont, text);
    const RECT rect = {bounds.left, bounds.top, bounds.left + size.cx, bounds.top + size.cy};
    native.labels.push_back({rect, std::move(text)});
    Extend(native, rect);
    return Adopt<TLabel>(nullptr, look);
}

TButton* TForm::AddButton(const ControlLook& look, std::function<void()> onClick)
{
    const DWORD style = ButtonStyle | (look.tabStop ? WS_TABSTOP : 0);
    const WORD id = WORD(controls_.size() + 1);
    HWND button = MakeControl(L"BUTTON", style, look, *native_, id);
    native_->onClick[id] = std::move(onClick);
    return Adopt<TButton>(button, look);
}

TStaticText* TForm::AddStaticText(const ControlLook& look)
{
    HWND readout = MakeControl(L"STATIC", ReadoutStyle, look, *native_, WORD(controls_.size() + 1));
    return Adopt<TStaticText>(readout, look);
}

void TForm::FinishBuilding(std::function<void()> onActivate)
{
    onActivate_ = std::move(onActivate);
    OrderFocusRing();
    // The children's order is the tab order too, for whatever walks them.
    HWND previous = HWND_TOP;
    for (TControl* control : focusRing_) {
        SetWindowPos(control->Handle(), previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control->Handle();
    }
    UpdateScrollBars(*native_);
}

