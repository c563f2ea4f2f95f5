#include "WindowPlacement.h"

#include "Form.h"
#include "FrameExtents.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Starting the program's window on X11 without a window manager's answer or an
// exposure would be a broken start; neither takes this long on a working display.
constexpr int ExposureTimeoutMs = 2000;

QRect DesignedFrame(const TForm& form)
{
    const Bounds& frame = form.Look().frame;
    return {frame.left, frame.top, frame.width, frame.height};
}

} // namespace

// The client area is placed, not the frame: once its native window exists, the
// toolkit positions a window by its client area, and the window manager keeps it
// where it was put.
void PlaceByOuterFrame(const TForm& form)
{
    QWidget* window = form.Handle();
    const QMargins margins = RequestFrameExtents(window).value_or(QMargins());
    window->setGeometry(DesignedFrame(form).marginsRemoved(margins));
}

void WaitUntilExposed(QWidget* widget)
{
    QWindow* window = widget->windowHandle();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(ExposureTimeoutMs);
    while (window && !window->isExposed() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

void CorrectOuterFrame(const TForm& form)
{
    QWidget* window = form.Handle();
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect wanted = DesignedFrame(form).marginsRemoved(margins);
    if (client != wanted)
        window->setGeometry(wanted);
}
