/*
 * Builds the real form at a given density and checks what Windows then holds for its controls:
 * fonts, styles, rectangles and scroll bars. The tests look up a control, turn it into its native
 * window and query that window, so they compare the outcome in the system rather than the fields
 * of the form. Positions are taken relative to the parent, which makes them independent of where
 * the window lies on the screen. No state is shared between tests, since they construct their own
 * form.
 */
#include "TForm1.h"
#include "WindowTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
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

// WM_GETFONT answers null for a control that was never given a font. GetObjectW then fills nothing
// in and the zeroed structure comes back, so a comparison sees height 0 and an empty face, not
// leftover memory.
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
    // GetWindowRect gives screen coordinates. The rectangle is passed as its two corner points,
    // hence the count of 2, and a null source window stands for the screen.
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
        // Native dereferences its argument, so a missing control has to be caught first. It is
        // recorded as a failure and the loop goes on to the remaining controls.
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
        EXPECT_EQ(style & SS_SUNKEN, SS_SUNKEN) << readout->Look().name;
        EXPECT_EQ(style & WS_TABSTOP, 0) << readout->Look().name;
    }
    for (const TButton* button : {form.Button1, form.Button2, form.Button3})
        EXPECT_EQ(GetWindowLongW(Native(button), GWL_STYLE) & WS_TABSTOP, WS_TABSTOP) << button->Look().name;
    // The heading is drawn by the window: no control of its own.
    EXPECT_EQ(form.Label1->Handle(), nullptr);
}

// The numbers are those of 96 dpi. Plain scaling would already show: a width of 97 would become 98
// at 97 dpi and 101 at 100 dpi.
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

// At the density the prefix gives the screen (LogPixels), as the designed face
// gives the window font's lines there: 13 at 96, 16 at 120, 20 at 144.
TEST(Win32Layout, ScaledByTheWindowFontsOwnLines)
{
    struct ControlCase {
        const char* control;
        LONG left, top, width, height;
        LONG fontHeight;
    };
    struct DensityCase {
        int density;
        ControlCase controls[5]; // "reset" has the window font
    };
    // Edges are scaled by the line ratio and rounded, and a size is the difference of two rounded
    // edges. At 120 dpi StaticText1 has its top at 120*16/13 = 148 and its bottom at 145*16/13 =
    // 178, so its height is 30, while Button1, also designed 25 high, gets 31. Font heights do not
    // follow this ratio: -13 becomes -17, not -16.
    const DensityCase cases[] = {
        {96, {{"Button1", 8, 80, 97, 25, -13}, {"StaticText1", 8, 120, 209, 25, -16},
                   {"Button2", 120, 80, 97, 25, -13}, {"StaticText2", 8, 32, 209, 25, -13},
                   {"Button3", 232, 32, 57, 25, -11}}},
        {120, {{"Button1", 10, 98, 119, 31, -17}, {"StaticText1", 10, 148, 257, 30, -20},
                    {"Button2", 148, 98, 119, 31, -17}, {"StaticText2", 10, 39, 257, 31, -17},
                    {"Button3", 286, 39, 70, 31, -14}}},
        {144, {{"Button1", 12, 123, 150, 39, -22}, {"StaticText1", 12, 185, 322, 38, -24},
                    {"Button2", 185, 123, 149, 39, -22}, {"StaticText2", 12, 49, 322, 39, -22},
                    {"Button3", 357, 49, 88, 39, -17}}},
    };
    const int density = TForm::ScreenDensity();
    const auto found = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const DensityCase& c) { return c.density == density; });
    // The skip returns from the test, so found is not dereferenced below when no row matches. One
    // run covers one row, the screen's own.
    if (found == std::end(cases))
        GTEST_SKIP() << "the screen has " << density << " dpi; the cases are for 96, 120 and 144";
    TForm1 form(density);
    for (const ControlCase& c : found->controls) {
        const HWND control = Native(ControlNamed(form, c.control));
        const RECT rect = ClientRectOf(control);
        std::printf("%d dpi: %s at %ld,%ld %ldx%ld, font %ld\n", density, c.control, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, FontOf(control).lfHeight);
        EXPECT_EQ(rect.left, c.left) << c.control;
        EXPECT_EQ(rect.top, c.top) << c.control;
        EXPECT_EQ(rect.right - rect.left, c.width) << c.control;
        EXPECT_EQ(rect.bottom - rect.top, c.height) << c.control;
        EXPECT_EQ(FontOf(control).lfHeight, c.fontHeight) << c.control;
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
    // Sizes are of the whole window, frame included. The order matters: the last case follows one
    // with both bars, so it also checks that they go away again.
    const Case cases[] = {
        {600, 400, false, false},
        {200, 400, true, false},
        {600, 100, false, true},
        {200, 100, true, true},
        {316, 203, false, false}, // as designed
    };
    for (const Case& c : cases) {
        // SetWindowPos delivers the size change before it returns, so the style can be read at
        // once without running a message loop.
        SetWindowPos(window, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal) << c.width << 'x' << c.height;
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical) << c.width << 'x' << c.height;
        // Anchored to the top-left: the size of the window moves nothing.
        const RECT reset = ClientRectOf(Native(form.Button3));
        // In a window 200 wide the button lies wholly beyond the client area, and its left must
        // still be 232.
        EXPECT_EQ(reset.left, 232) << c.width << 'x' << c.height;
        EXPECT_EQ(reset.top, 32) << c.width << 'x' << c.height;
    }
}

} // namespace
