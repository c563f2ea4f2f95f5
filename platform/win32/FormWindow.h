// TForm's window on Windows: the forms' window class and its procedure, one line per
// message with its OnXxx handler beside it, and the controls' focus. TForm's members
// are Form.cpp's; the first showing and the forms' keys are the Application's.
#pragma once

#include "Form.h"
#include "Scaling.h"

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The window, its fonts, the scroll position, the buttons' handlers and the control
// that had the focus last.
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

    // For the controls' window procedure, which reaches TForm's private parts
    // through here.
    static void ControlFocused(TForm& form, HWND control);
};

// The forms' window class, registered on first use.
ATOM FormClass();

// The form a top-level window of the program belongs to; null for any other window.
TForm* FormOfWindow(HWND window);

// The form a control belongs to.
TForm* FormOfControl(HWND control);

// Puts the controls' window procedure in front of the control's own until the
// control is destroyed: push buttons tell of their focus only with BS_NOTIFY, static
// controls never.
void Subclass(HWND control);

// Shows or hides each scroll bar for the client's present size and keeps the
// content's position within what can be scrolled.
void UpdateScrollBars(TForm::Native& native);

// Shows the window with `showCommand` and brings it to the foreground without
// posting its activation: the caller runs TForm::Activated once it is painted.
void ShowWithActivationDeferred(TForm& form, int showCommand);
