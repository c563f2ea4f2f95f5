// TForm's native side on Windows: the window, its fonts, the scroll position and
// the control that had the focus last. The window procedure and the building of
// controls are in NativeForm.cpp; showing the window is the Application's.
#pragma once

#include "Form.h"

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct TForm::Native {
    HWND window = nullptr;
    HFONT windowFont = nullptr;
    std::vector<HFONT> controlFonts; // made for the controls, deleted with the form
    FormScaling scaling{DesignDensity, 0, 0};

    struct DrawnLabel {
        RECT rect; // unscrolled client coordinates
        std::wstring text;
    };
    std::vector<DrawnLabel> labels; // drawn by the window itself
    std::map<HWND, std::function<void()>> onClick;
    SIZE extent = {};     // the content, from the client's top-left corner
    POINT scroll = {};    // how far the content is scrolled
    bool updatingScrollBars = false;

    HWND lastFocus = nullptr; // the control to give the focus back to on activation
    // While the Application shows the window for the first time, it runs the
    // activation itself once the window is painted.
    bool activationDeferred = false;

    // For the window procedure and the controls, which reach TForm's private parts
    // through here.
    static void ControlFocused(TForm& form, HWND control);
};

// The form a top-level window of the program belongs to; null for any other window.
TForm* FormOfWindow(HWND window);

// The form a control belongs to.
TForm* FormOfControl(HWND control);
