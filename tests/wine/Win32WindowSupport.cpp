// The window tests' view of painting on Windows: a control's WM_PAINT watched by a
// window procedure put in front of the control's own, and a repaint queued by
// invalidating the control, as the system does when something on it changes.
#include "WindowTestSupport.h"

#include <windows.h>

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
