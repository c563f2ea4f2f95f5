/*
 * Finds out whether a face is installed, makes fonts with a fallback face, and measures text.
 * MakeFont picks the face through DesignedFaceInstalled; LineHeight and TextSize measure through
 * WithFont, which lends them a screen device context and restores it before giving it back.
 */
#include "Fonts.h"

#include "Text.h"

namespace {

bool FontInstalled(const std::wstring& face)
{
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // At most 31 characters are copied; the zeroed structure supplies the terminator.
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            // Zero ends the enumeration: one match is enough.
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
    // The font must not stay selected, since its owner may delete it afterwards.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return result;
}

} // namespace

bool DesignedFaceInstalled(const FontDescription& description)
{
    return FontInstalled(Widen(description.family));
}

// CreateFont takes the character height as negative.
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

SIZE TextSize(HFONT font, const std::wstring& text)
{
    return WithFont(font, [&](HDC dc) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        // An empty string measures 0 by 0; with a line height of 16 the result becomes 0 by 16.
        if (text.empty()) {
            TEXTMETRICW metrics = {};
            GetTextMetricsW(dc, &metrics);
            size.cy = metrics.tmHeight;
        }
        return size;
    });
}
