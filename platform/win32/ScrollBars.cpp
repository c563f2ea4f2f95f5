/*
 * Works out which bars a form needs, limits the scroll offset to what they allow and shifts the
 * child windows by the change. Both entry points move the content through ScrollTo, which keeps
 * the stored offset, the controls and the bar positions in step. The range and page that
 * UpdateScrollBars gives the system are what OnScroll reads back to turn a request into a
 * position.
 */
#include "ScrollBars.h"

#include <algorithm>

namespace {

// The content scrolled so that `to` is at the client's top-left corner.
void ScrollTo(TForm::Native& native, POINT to)
{
    // Scrolling from 0 to 40 gives -40: the controls move left as the offset grows.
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

} // namespace

// Exactly where the client, less the other bar if that one is needed, is smaller
// than the content.
void UpdateScrollBars(TForm::Native& native)
{
    // Showing or hiding a bar resizes the client, so a nested call can arrive before this one
    // ends; the flag makes it return at once.
    if (native.updatingScrollBars || native.extent.cx == 0)
        return;
    native.updatingScrollBars = true;
    RECT client;
    GetClientRect(native.window, &client);
    const LONG style = GetWindowLongW(native.window, GWL_STYLE);
    // The client rectangle leaves out visible bars, so their thickness is added back to measure as
    // if neither were shown.
    int width = client.right + (style & WS_VSCROLL ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    int height = client.bottom + (style & WS_HSCROLL ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    bool horizontal = width < native.extent.cx;
    bool vertical = height < native.extent.cy;
    // One bar can make the other necessary: with height 300, content 290 and a bar of 17, only 283
    // remain.
    if (horizontal && !vertical)
        vertical = height - GetSystemMetrics(SM_CYHSCROLL) < native.extent.cy;
    if (vertical && !horizontal)
        horizontal = width - GetSystemMetrics(SM_CXVSCROLL) < native.extent.cx;
    if (vertical)
        width -= GetSystemMetrics(SM_CXVSCROLL);
    if (horizontal)
        height -= GetSystemMetrics(SM_CYHSCROLL);

    // A bar is needed only where the content exceeds the remaining client, so the upper limit
    // given to clamp is positive.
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

void OnScroll(TForm::Native& native, int bar, WORD request)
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
        return;
    }
    // The last position is content less page: 500 and 300 give 499 - 300 + 1 = 200, which also
    // bounds SB_BOTTOM.
    position = std::clamp(position, 0, std::max(0, info.nMax - int(info.nPage) + 1));
    POINT to = native.scroll;
    (bar == SB_HORZ ? to.x : to.y) = position;
    ScrollTo(native, to);
}

