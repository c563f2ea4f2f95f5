// TForm's native side on Windows: the window, its fonts, the scroll position, the
// buttons' handlers and the control that had the focus last, and the way in to
// TForm's private parts for the window procedure and the controls. TForm's members
// on Windows are Form.cpp's; the window procedure is FormProc's, the activation
// FormActivation's; showing the window is the Application's.
#pragma once

#include "Form.h"
#include "Scaling.h"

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
    std::map<WORD, std::function<void()>> onClick; // by the button's control ID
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
