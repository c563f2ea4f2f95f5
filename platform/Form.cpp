// The parts of TForm that are the same on every platform: the focus ring, the
// activation rule, what closing means, when the default button follows the focus
// and how a handler is run. The native window is the platform's.
#include "Form.h"

#include "HandlerCode.h"

#include <algorithm>

namespace {

// The form whose activation handler ran last; a form is activated anew only when
// the focus arrives from another one.
const TForm* lastActivated = nullptr;

} // namespace

void TForm::OrderFocusRing()
{
    focusRing_.clear();
    for (const auto& control : controls_)
        if (control->Look().tabOrder >= 0)
            focusRing_.push_back(control.get());
    std::stable_sort(focusRing_.begin(), focusRing_.end(), [](const TControl* a, const TControl* b) {
        return a->Look().tabOrder < b->Look().tabOrder;
    });
}

TControl* TForm::FocusedControl() const
{
    for (const auto& control : controls_)
        if (control->Focused())
            return control.get();
    return nullptr;
}

void TForm::Activated()
{
    if (lastActivated == this)
        return;
    lastActivated = this;
    const TControl* focused = FocusedControl();
    if (std::find(focusRing_.begin(), focusRing_.end(), focused) == focusRing_.end())
        MoveFocus(+1, true);
    if (onActivate_)
        RunHandler(onActivate_);
}

void TForm::MoveFocus(int step, bool tabStopsOnly)
{
    const int count = int(focusRing_.size());
    if (count == 0)
        return;
    const auto current = std::find(focusRing_.begin(), focusRing_.end(), FocusedControl());
    int index = current == focusRing_.end() ? (step > 0 ? -1 : 0) : int(current - focusRing_.begin());
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        TControl* candidate = focusRing_[index];
        if (!tabStopsOnly || candidate->Look().tabStop) {
            candidate->SetFocus();
            return;
        }
    }
}

void TForm::FocusChanged()
{
    const TControl* focused = FocusedControl();
    for (TControl* control : focusRing_)
        if (auto* button = dynamic_cast<TButton*>(control))
            button->SetDefault(control == focused);
}

bool TForm::CloseRequested()
{
    if (!IsMainForm())
        return false;
    owner_->Terminate();
    return true;
}

void TForm::RunHandler(const std::function<void()>& handler)
{
    const auto error = RunHandlerCode(handler);
    if (error && owner_)
        owner_->ShowException(*error);
}

void ForgetActivation(const TForm* form)
{
    if (lastActivated == form)
        lastActivated = nullptr;
}
