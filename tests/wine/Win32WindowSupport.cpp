// The window tests' view of painting and of the queue on Windows: a control's
// WM_PAINT watched by a window procedure put in front of the control's own, a
// repaint queued by invalidating the control, as the system does when something on
// it changes, clicks posted as mouse messages and calls as a message of their own.
#include "WindowTestSupport.h"

#include <windows.h>

#include <memory>

struct PaintWatch::Native {
    HWND control = nullptr;
    WNDPROC original = nullptr;
    std::function<void()> painted;
};

namespace {

constexpr wchar_t WatchProperty[] = L"QuarzikTestPaintWatch";

LRESULT CALLBACK WatchingProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* watch = static_cast<PaintWatch::Native*>(GetPropW(control, WatchProperty));
    if (message == WM_PAINT)
        watch->painted();
    return CallWindowProcW(watch->original, control, message, wParam, lParam);
}

} // namespace

PaintWatch::PaintWatch(const TControl* control, std::function<void()> painted)
    : native_(std::make_unique<Native>())
{
    native_->control = control->Handle();
    native_->painted = std::move(painted);
    SetPropW(native_->control, WatchProperty, native_.get());
    native_->original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(native_->control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingProc)));
}

PaintWatch::~PaintWatch()
{
    SetWindowLongPtrW(native_->control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(native_->original));
    RemovePropW(native_->control, WatchProperty);
}

void QueueRepaint(const TControl* control)
{
    InvalidateRect(control->Handle(), nullptr, TRUE);
}

// The button's own handling of a press and a release at a point inside it, as the
// system posts them for the user's mouse.
void QueueClicks(const TButton* button, int clicks)
{
    HWND control = button->Handle();
    ShowWindow(GetAncestor(control, GA_ROOT), SW_SHOWNOACTIVATE);
    const LPARAM inside = MAKELPARAM(10, 10);
    for (int click = 0; click < clicks; ++click) {
        ASSERT_TRUE(PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, inside));
        ASSERT_TRUE(PostMessageW(control, WM_LBUTTONUP, 0, inside));
    }
}

namespace {

constexpr wchar_t CallClass[] = L"QuarzikTestCalls";
constexpr UINT CallMessage = WM_APP;

LRESULT CALLBACK CallProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != CallMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    const std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
    (*call)();
    return 0;
}

// A message-only window whose messages are the posted calls.
HWND CallWindow()
{
    static const HWND window = [] {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = CallProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = CallClass;
        RegisterClassW(&windowClass);
        return CreateWindowExW(0, CallClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                               nullptr);
    }();
    return window;
}

} // namespace

void PostCall(std::function<void()> call)
{
    auto posted = std::make_unique<std::function<void()>>(std::move(call));
    ASSERT_TRUE(PostMessageW(CallWindow(), CallMessage, 0, reinterpret_cast<LPARAM>(posted.get())));
    posted.release();
}
