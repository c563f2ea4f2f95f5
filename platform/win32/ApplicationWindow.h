// The application's own window on Windows: hidden behind a zero size, it owns the
// forms and is the one the taskbar shows, with the application's title. It
// minimises in the main form's place and shows the form again when restored; the
// forms' windows are owned by it. The event loop and the error box are
// Application.cpp's.
#pragma once

#include "Application.h"

#include <windows.h>

#include <string>

struct Application::Native {
    HWND window = nullptr;
    // The main form is hidden while the application is minimised, or has not been
    // shown yet after a minimised start.
    bool mainFormHidden = false;
    bool mainFormShown = false;
};

// The window, in the middle of the screen; a failure ends the start-up.
HWND CreateApplicationWindow(const std::string& title);
