// A flood of queued clicks on a button whose handler lets the pending events
// through, as "reset" does: they nest only as deep as the bound on nested passes
// (EventNesting.h) lets them, past it only input waits, and none is lost.
#include "Application.h"
#include "EventNesting.h"
#include "Form.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Deeper than the program lets handlers nest (a few dozen), far shallower than a
// stack fills up: beyond it the test's own handler stops letting events through, so
// that a missing bound fails the expectation below rather than crashing the run.
constexpr int NestingLimit = 64;

// A window whose one button does what "reset" does first: let the queued events
// through. Its handler is quick, so a flood can be handled in full in a test.
class FloodForm : public TForm {
public:
    FloodForm();

    TButton* Button = nullptr;
    int clicks = 0;
    int depth = 0;
    int deepest = 0;
    // Each handler posts a call (not input) before it lets the events through, and
    // counts the passes that returned without having delivered it.
    bool postCalls = false;
    int callsLeftQueued = 0;

    void ButtonClick()
    {
        ++clicks;
        deepest = std::max(deepest, ++depth);
        // Shared with the call, which may come only after this handler has returned.
        const auto delivered = std::make_shared<bool>(false);
        if (postCalls)
            PostCall([delivered] { *delivered = true; });
        if (depth <= NestingLimit)
            Application::ProcessMessages();
        if (postCalls && !*delivered)
            ++callsLeftQueued;
        --depth;
    }
};

const ControlDescription<FloodForm> FloodControls[] = {
    {{"Button", {8, 8, 97, 25}, nullptr, "reset", "", 0, true}, &FloodForm::Button, &FloodForm::ButtonClick},
};
const FormDescription<FloodForm> FloodDescription{
    {"FloodForm", "Flood", {10, 10, 200, 100}, {"MS Sans Serif", "Liberation Sans", 11, false}, 13},
    FloodControls,
};

FloodForm::FloodForm()
    : TForm(FloodDescription.window, 96)
{
    Build(*this, FloodDescription);
}

TEST(Flood, QueuedClicksNestOnlyBoundedlyAndAreAllHandled)
{
    // Far more than the bound lets nest, and within the 10,000 posted messages a
    // Windows queue holds (two a click).
    constexpr int Clicks = 4000;
    FloodForm form;
    QueueClicks(form.Button, Clicks);

    Application::ProcessMessages();

    EXPECT_EQ(form.clicks, Clicks);
    EXPECT_GT(form.deepest, 2) << "queued clicks no longer run nested";
    EXPECT_LT(form.deepest, NestingLimit) << "queued clicks nest without bound";
}

TEST(Flood, PastTheBoundOnlyInputWaits)
{
    // Enough to reach the bound and stay there for a while.
    constexpr int Clicks = 4 * MaxEventNesting;
    FloodForm form;
    form.postCalls = true;
    // Passes that ended earlier, as a run's earlier resets: each ended pass leaves
    // the bound where it was.
    for (int pass = 0; pass < 2 * MaxEventNesting; ++pass)
        Application::ProcessMessages();
    QueueClicks(form.Button, Clicks);

    Application::ProcessMessages();

    EXPECT_EQ(form.clicks, Clicks);
    EXPECT_EQ(form.deepest, MaxEventNesting) << "the bound is not where it is said to be";
    EXPECT_EQ(form.callsLeftQueued, 0) << "a pass past the bound held back more than input";
}

} // namespace
