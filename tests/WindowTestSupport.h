// Shared by the window tests on every platform: the main window shown the way the
// program shows it, with its first measurement done.
#pragma once

#include "TForm1.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

class ShownForm : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TForm1> form;
};

// The control of that name in the form's description, or nullptr.
const TControl* ControlNamed(const TForm& form, std::string_view name);
