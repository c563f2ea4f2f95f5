// Shared by the window tests on every platform: the main window shown the way the
// program shows it, with its first measurement done, and what its read-outs look like.
#pragma once

#include "TForm1.h"

#include <gtest/gtest.h>

#include <functional>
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

// A clock rate as the upper read-out shows it: whole megahertz, "2600 MHz".
bool IsRateText(std::string_view text);

// The platform's: a repaint of the control queued as the system queues one when
// something on it changes, to be drawn at the next pass of the event loop.
void QueueRepaint(const TControl* control);

// The platform's: `clicks` clicks on the button, its window shown first, queued as
// the system queues the user's input, for the next passes of the event loop.
void QueueClicks(const TButton* button, int clicks);

// The platform's: `call` queued as the platform queues its own calls (not input),
// to run at the next pass of the event loop.
void PostCall(std::function<void()> call);

// The platform's: calls `painted` whenever the control is drawn, while it lasts.
class PaintWatch {
public:
    PaintWatch(const TControl* control, std::function<void()> painted);
    ~PaintWatch();
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    struct Native;

private:
    std::unique_ptr<Native> native_;
};
