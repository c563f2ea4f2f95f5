#include "Application.h"
#include "Form.h"
#include "QtWindowSupport.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A window whose one button does what "reset" does first: let the queued events
// through. Its handler is quick, so a flood can be handled in full in a test.
class FloodForm : public TForm {
public:
    FloodForm();

    TButton* Button = nullptr;
    int clicks = 0;
    int depth = 0;
    int deepest = 0;

    void ButtonClick()
    {
        ++clicks;
        deepest = std::max(deepest, ++depth);
        Application::ProcessMessages();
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

TEST(Flood, EveryQueuedClickIsHandledWithoutNestingWithoutBound)
{
    // Deep enough to exhaust any stack if every click nested in the one before.
    constexpr int Clicks = 20000;
    FloodForm form;
    WindowOf(form)->show();
    QWidget* button = WidgetOf(form.Button);
    const QPointF inside(10, 10);
    for (int click = 0; click < Clicks; ++click) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(button, new QMouseEvent(type, inside, button->mapToGlobal(inside),
                                                                Qt::LeftButton,
                                                                type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                                 : Qt::NoButton,
                                                                Qt::NoModifier));
    }

    Application::ProcessMessages();

    EXPECT_EQ(form.clicks, Clicks);
    EXPECT_GT(form.deepest, 1) << "queued clicks no longer run nested at all";
    EXPECT_LE(form.deepest, 64);
}

} // namespace
