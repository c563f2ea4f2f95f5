// The controls a form is made of, as the program's code sees them: the heading
// label, push buttons and read-outs. Each stands for a native control that the
// platform creates with its form and destroys with it (platform/qt, platform/win32).
#pragma once

#include "FormDescription.h"
#include "NativeHandle.h"

#include <string>

class TControl {
public:
    TControl(NativeHandle handle, const ControlLook& look) : handle_(handle), look_(look) {}
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // The native control; null for one the window draws itself.
    NativeHandle Handle() const { return handle_; }
    const ControlLook& Look() const { return look_; }

    bool Focused() const;
    void SetFocus();

private:
    NativeHandle handle_;
    const ControlLook& look_;
};

// A heading drawn by the window, sized to its text; never focused.
class TLabel : public TControl {
public:
    using TControl::TControl;
};

class TButton : public TControl {
public:
    using TControl::TControl;
    // As a click with the mouse: the button's handler runs.
    void Click();
    // Drawn as the default button, the one Enter presses.
    bool IsDefault() const;
    void SetDefault(bool isDefault);
};

// A read-out: a fixed-size field with a thin sunken border showing its text from
// the top-left corner. The program only ever replaces the whole text.
class TStaticText : public TControl {
public:
    using TControl::TControl;
    // Called from the program's handlers; the platform gets its own floating-point
    // settings back while it lays the text out.
    void SetText(const std::string& text);
};
