// A top-level window built from a FormDescription: it creates the controls, binds
// them to the form class's members and handlers, scales them to the screen's
// density and gives the window its keyboard behaviour. Showing it and running the
// event loop are the Application's; the native window is platform/qt's or
// platform/win32's.
#pragma once

#include "Controls.h"
#include "FormDescription.h"
#include "FormOwner.h"
#include "NativeHandle.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class TForm {
public:
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    const WindowLook& Look() const { return look_; }
    NativeHandle Handle() const;
    TControl* FocusedControl() const;

    // As the user closing the window: a main form's closing ends the program.
    void Close();

    // The form's one link to the program: set by the Application when it adopts the
    // form. A form that belongs to none (no application exists) ends nothing and has
    // no box to show an error in.
    void BelongTo(FormOwner& owner) { owner_ = &owner; }
    bool IsMainForm() const { return owner_ && owner_->IsMainForm(*this); }

    // The platform's answer to any request to close the window (the user, Close,
    // the system); nothing objects to closing. True when the program ends with it,
    // as a main form's closing does; otherwise the platform only hides the window.
    bool CloseRequested();

    static int ScreenDensity();

    // Called by the platform whenever the window becomes active. The first time
    // this form is the one activated, the first tab stop gets the focus (unless a
    // control already has it) and the activation handler runs; after that, only
    // another form's activation makes this one new again.
    void Activated();

    // The keyboard: Tab and Shift+Tab through the buttons, arrows through every
    // focusable control in tab order, both wrapping.
    void MoveFocus(int step, bool tabStopsOnly);

    // Called by the platform whenever the focus has moved in this window, however it
    // moved (keys, mouse, SetFocus, activation): the focused button becomes the
    // default one, the only one; with a read-out focused there is none. Nothing else
    // refreshes the default button.
    void FocusChanged();

    // Runs one of the form's handlers; an error escaping it is reported in a
    // message box and the program goes on.
    void RunHandler(const std::function<void()>& handler);

    struct Native;
    Native& NativePart() const { return *native_; }

protected:
    TForm(const WindowLook& look, int density);

    // Creates the described controls in the window and binds each to its member
    // of `self` and its click to the handler named beside it.
    template <class Form>
    void Build(Form& self, const FormDescription<Form>& description);

private:
    // The tests' view of what is kept private here (tests/FormTestAccess.h).
    friend class FormTestAccess;

    template <class Form>
    static std::function<void()> Bound(Form& self, FormHandler<Form> handler)
    {
        if (!handler)
            return {};
        return [&self, handler] { (self.*handler)(); };
    }

    // The new control, owned by the form from here on.
    template <class Control>
    Control* Adopt(NativeHandle handle, const ControlLook& look)
    {
        controls_.push_back(std::make_unique<Control>(handle, look));
        return static_cast<Control*>(controls_.back().get());
    }

    TLabel* AddLabel(const ControlLook& look);
    TButton* AddButton(const ControlLook& look, std::function<void()> onClick);
    TStaticText* AddStaticText(const ControlLook& look);
    // Once every control is there: the tab order and the scrollable extent.
    void FinishBuilding(std::function<void()> onActivate);
    void OrderFocusRing();

    const WindowLook& look_;
    std::unique_ptr<Native> native_;
    std::vector<std::unique_ptr<TControl>> controls_; // in the order of the description
    std::vector<TControl*> focusRing_; // every control that can take the focus, in tab order
    std::function<void()> onActivate_;
    FormOwner* owner_ = nullptr;
};

// For the platform's side of a form's destruction: the form is no longer the one
// activated last.
void ForgetActivation(const TForm* form);

template <class Form>
void TForm::Build(Form& self, const FormDescription<Form>& description)
{
    static_assert(std::is_base_of_v<TForm, Form>);
    for (const ControlDescription<Form>& control : description.controls) {
        std::visit(
            [&](auto member) {
                using Control = std::remove_pointer_t<std::remove_reference_t<decltype(self.*member)>>;
                if constexpr (std::is_same_v<Control, TLabel>)
                    self.*member = AddLabel(control.look);
                else if constexpr (std::is_same_v<Control, TButton>)
                    self.*member = AddButton(control.look, Bound(self, control.onClick));
                else
                    self.*member = AddStaticText(control.look);
            },
            control.member);
    }
    FinishBuilding(Bound(self, description.onActivate));
}
