// What a form's window needs from the application that owns it on Windows: the
// owner window, whether it is the main form, minimising the application. The Application provides it; the form's side knows only this interface.
#pragma once

#include <windows.h>

class TForm;

class FormHost {
public:
    // Owns every form's window: no taskbar entry of their own, and hidden with it.
    virtual HWND OwnerWindow() const = 0;
    virtual bool IsMainForm(const TForm& form) const = 0;
    // The main form's minimise box: the application is minimised, the form hidden.
    virtual void MinimizeApplication() = 0;

protected:
    ~FormHost() = default;
};

// The host the forms ask from now on; null while there is none (a test's forms).
void SetFormHost(FormHost* host);
FormHost* CurrentFormHost();
