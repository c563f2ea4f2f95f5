#include "TForm1.h"
#include "WindowTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct FontCase {
    const char* control;
    const wchar_t* face; // or Liberation Sans, which stands in where it is missing
    LONG height; // character height, as CreateFont takes it: negative
    LONG weight;
    BYTE characterSet;
};

HWND Native(const TControl* control)
{
    return reinterpret_cast<HWND>(control->Handle());
}

LOGFONTW FontOf(HWND window)
{
    LOGFONTW font = {};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    GetObjectW(handle, sizeof font, &font);
    return font;
}

RECT ClientRectOf(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TEST(Win32Layout, ClassicControlsWithTheirFontsAndStyles)
{
    TForm1 form(96);
    const FontCase cases[] = {
        {"Button1", L"Arial", -13, FW_BOLD, ANSI_CHARSET},
        {"StaticText1", L"Arial", -16, FW_BOLD, ANSI_CHARSET},
        {"Button2", L"Arial", -13, FW_BOLD, ANSI_CHARSET},
        {"StaticText2", L"Arial", -13, FW_BOLD, ANSI_CHARSET},
        {"Button3", L"MS Sans Serif", -11, FW_NORMAL, DEFAULT_CHARSET},
    };
    for (const FontCase& c : cases) {
        const TControl* control = ControlNamed(form, c.control);
        if (!control) {
            ADD_FAILURE() << c.control << " is missing";
            continue;
        }
        const LOGFONTW font = FontOf(Native(control));
        const std::wstring face = font.lfFaceName;
        EXPECT_TRUE(face == c.face || face == L"Liberation Sans") << c.control;
        EXPECT_EQ(font.lfHeight, c.height) << c.control;
        EXPECT_EQ(font.lfWeight, c.weight) << c.control;
        EXPECT_EQ(font.lfCharSet, c.characterSet) << c.control;
    }
    for (const TStaticText* readout : {form.StaticText1, form.StaticText2}) {
        const LONG style = GetWindowLongW(Native(readout), GWL_STYLE);
        EXPECT_EQ(style & SS_SUNKEN, SS_SUNKEN) << readout->Name();
        EXPECT_EQ(style & WS_TABSTOP, 0) << readout->Name();
    }
    for (const TButton* button : {form.Button1, form.Button2, form.Button3})
        EXPECT_EQ(GetWindowLongW(Native(button), GWL_STYLE) & WS_TABSTOP, WS_TABSTOP) << button->Name();
    // The heading is drawn by the window: no control of its own.
    EXPECT_EQ(form.Label1->Handle(), nullptr);
}

TEST(Win32Layout, DensitiesJustOffNinetySixKeepTheDesignedSize)
{
    for (const int density : {96, 97, 100}) {
        TForm1 form(density);
        const RECT button = ClientRectOf(Native(form.Button1));
        EXPECT_EQ(button.left, 8) << density;
        EXPECT_EQ(button.top, 80) << density;
        EXPECT_EQ(button.right - button.left, 97) << density;
        EXPECT_EQ(button.bottom - button.top, 25) << density;
        EXPECT_EQ(FontOf(Native(form.Button1)).lfHeight, -13) << density;
    }
}

TEST(Win32Layout, ScrollBarsOnlyWhenTheClientIsSmallerThanTheContent)
{
    TForm1 form(96);
    const HWND window = reinterpret_cast<HWND>(form.Handle());
    struct Case {
        int width, height;
        bool horizontal, vertical;
    };
    const Case cases[] = {
        {600, 400, false, false},
        {200, 400, true, false},
        {600, 100, false, true},
        {200, 100, true, true},
        {316, 203, false, false}, // as designed
    };
    for (const Case& c : cases) {
        SetWindowPos(window, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal) << c.width << 'x' << c.height;
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical) << c.width << 'x' << c.height;
        // Anchored to the top-left: the size of the window moves nothing.
        const RECT reset = ClientRectOf(Native(form.Button3));
        EXPECT_EQ(reset.left, 232) << c.width << 'x' << c.height;
        EXPECT_EQ(reset.top, 32) << c.width << 'x' << c.height;
    }
}

} // namespace
