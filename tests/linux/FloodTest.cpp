#include "Application.h"
#include "EventNesting.h"
#include "Form.h"
#include "QtWindowSupport.h"

#include <QApplication>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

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
            QMetaObject::invokeMethod(qApp, [delivered] { *delivered = true; }, Qt::QueuedConnection);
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

// Queues `clicks` clicks on the form's button as the display's input is queued: into
// the window system's own queue, which a pass of the event loop works through, a
// handler's nested pass included.
void QueueClicks(FloodForm& form, int clicks)
{
    WindowOf(form)->show();
    QWindow* window = WindowOf(form)->windowHandle();
    ASSERT_NE(window, nullptr);
    QWidget* button = WidgetOf(form.Button);
    const QPointF inside = button->mapTo(WindowOf(form), QPointF(10, 10));
    const QPointF onScreen = window->mapToGlobal(inside);
    for (int click = 0; click < clicks; ++click) {
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, inside, onScreen, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, inside, onScreen, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    }
}

TEST(Flood, QueuedClicksNestOnlyBoundedlyAndAreAllHandled)
{
    // Enough to exhaust any stack if every click nested in the one before.
    constexpr int Clicks = 20000;
    FloodForm form;
    QueueClicks(form, Clicks);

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
    QueueClicks(form, Clicks);

    Application::ProcessMessages();

    EXPECT_EQ(form.clicks, Clicks);
    EXPECT_EQ(form.deepest, MaxEventNesting) << "the bound is not where it is said to be";
    EXPECT_EQ(form.callsLeftQueued, 0) << "a pass past the bound held back more than input";
}

} // namespace
