// For the tests: what a form keeps to itself, the controls it made in the order of
// its description, and its activation handler, which a test may replace.
#pragma once

#include "Form.h"

#include <functional>
#include <utility>
#include <vector>

class FormTestAccess {
public:
    static std::vector<TControl*> Controls(const TForm& form)
    {
        std::vector<TControl*> controls;
        for (const auto& control : form.controls_)
            controls.push_back(control.get());
        return controls;
    }
    static void ReplaceActivationHandler(TForm& form, std::function<void()> handler)
    {
        form.onActivate_ = std::move(handler);
    }
};
