/*
 * Gives the shared window tests their Qt side: answering a message box, noticing paints, and
 * queueing repaints, clicks and calls. The queueing functions only leave work behind; it is
 * carried out when the event loop next runs.
 */
#include "QtWindowSupport.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

MessageBoxWatch::MessageBoxWatch()
{
    // A zero interval fires on each pass of the event loop, the message box's own nested loop
    // included, which is how the box is found while the click that raised it is still waiting.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer_.stop();
        seen = true;
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        modality = box->windowModality();
        flags = box->windowFlags();
        // Comes last, since the click closes the box and everything must be read before that.
        box->button(QMessageBox::Ok)->click();
    });
    timer_.start();
}

struct PaintWatch::Native : QObject {
    Native(QWidget* watched, std::function<void()> onPaint)
        : widget(watched), painted(std::move(onPaint))
    {
        widget->installEventFilter(this);
    }
    ~Native() override { widget->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted();
        // False lets the event go on to the widget, which still paints itself.
        return false;
    }

    QWidget* widget;
    std::function<void()> painted;
};

PaintWatch::PaintWatch(const TControl* control, std::function<void()> painted)
    : native_(std::make_unique<Native>(WidgetOf(control), std::move(painted)))
{
}

// Defined here because the unique_ptr needs the complete Native to delete it.
PaintWatch::~PaintWatch() = default;

void QueueRepaint(const TControl* control)
{
    WidgetOf(control)->update();
}

// Into the window system's own queue, where the display's input goes, which a pass
// of the event loop works through, a handler's nested pass included.
void QueueClicks(const TButton* button, int clicks)
{
    QWidget* widget = WidgetOf(button);
    QWidget* top = widget->window();
    // The native window handle exists only once the window has been shown.
    top->show();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF inside = widget->mapTo(top, QPointF(10, 10));
    const QPointF onScreen = window->mapToGlobal(inside);
    for (int click = 0; click < clicks; ++click) {
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, inside, onScreen, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, inside, onScreen, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    }
}

void PostCall(std::function<void()> call)
{
    QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
}
