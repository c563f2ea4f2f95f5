/*
 * Draws the labels at their scrolled places between BeginPaint and EndPaint, which validate the
 * window so that WM_PAINT stops coming.
 */
#include "LabelPainting.h"

void PaintLabels(const TForm::Native& native)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(native.window, &paint);
    HGDIOBJ old = SelectObject(dc, native.windowFont);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    for (const auto& label : native.labels) {
        RECT at = label.rect;
        // A label at top 100 with scroll.y 30 is drawn at 70.
        OffsetRect(&at, -native.scroll.x, -native.scroll.y);
        ExtTextOutW(dc, at.left, at.top, ETO_OPAQUE | ETO_CLIPPED, &at, label.text.c_str(), UINT(label.text.size()),
                    nullptr);
    }
    SelectObject(dc, old);
    EndPaint(native.window, &paint);
}
