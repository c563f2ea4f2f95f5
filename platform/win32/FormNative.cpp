// TForm's window on Windows: a top-level window of the program's own class in the
// designed font, owned by the application's window, with the controls as BUTTON
// and STATIC children and the heading drawn by the window itself.
#include "FormNative.h"

#include "Fonts.h"
#include "FormHost.h"
#include "Module.h"
#include "StartupFailure.h"
#include "Text.h"

namespace {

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

// Owned by the application's window: no taskbar entry of its own, and hidden with
// it when the application is minimised.
HWND OwnerWindow()
{
    const FormHost* host = CurrentFormHost();
    return host ? host->OwnerWindow() : nullptr;
}

} // namespace

TForm::TForm(const WindowLook& look, int density)
    : look_(look), native_(std::make_unique<Native>())
{
    Native& native = *native_;
    ChooseFonts(native, look, density);
    const Bounds& frame = look.frame;
    native.window = CreateWindowExW(0, MAKEINTATOM(FormClass()), Widen(look.caption).c_str(), FormStyle, frame.left,
                                    frame.top, frame.width, frame.height, OwnerWindow(), nullptr, Instance(), this);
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
