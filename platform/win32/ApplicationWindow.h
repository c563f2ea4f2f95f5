// The application's own window on Windows: hidden behind a zero size, it owns the
// main form and is the one the taskbar shows, with the application's title. It
// minimises in the main form's place and shows the form again when restored.
#pragma once

#include "Application.h"

#include <windows.h>

struct Application::Native {
    HWND window = nullptr;
    // The main form is hidden while the application is minimised, or has not been
    // shown yet after a minimised start.
    bool mainFormHidden = false;
    bool mainFormShown = false;
};

// The main form's minimise box: the application is minimised, the form hidden.
void MinimizeApplication();

// One message of the event loop, or of processing pending events: the forms'
// keyboard first, then the usual translation and dispatch.
void DispatchWithFormKeys(MSG& message);
