#include "FormWindow.h"

#include "Form.h"
#include "FormKeyboard.h"
#include "X11.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

namespace {

// Starting the program's window on X11 without a window manager's answer or an
// exposure would be a broken start; neither takes this long on a working display.
constexpr int ExposureTimeoutMs = 2000;

// Shift+Tab comes as its own key, with Shift held.
FormKey FormKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return FormKey::Tab;
    case Qt::Key_Left:
        return FormKey::Left;
    case Qt::Key_Right:
        return FormKey::Right;
    case Qt::Key_Up:
        return FormKey::Up;
    case Qt::Key_Down:
        return FormKey::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return FormKey::Enter;
    case Qt::Key_Escape:
        return FormKey::Escape;
    case Qt::Key_F4:
        return FormKey::F4;
    default:
        return FormKey::Other;
    }
}

} // namespace

FormWindow::FormWindow(TForm& form)
    : form_(form)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    viewport()->setBackgroundRole(QPalette::Window);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    content->setBackgroundRole(QPalette::Window);
    content->setAutoFillBackground(true);
    setWidget(content);
}

bool FormWindow::event(QEvent* event)
{
    const bool handled = QScrollArea::event(event);
    if (event->type() == QEvent::WindowActivate && !activationHeld_)
        form_.Activated();
    return handled;
}

// The window hides either way; a main form's closing also ends the program.
void FormWindow::closeEvent(QCloseEvent* event)
{
    form_.CloseRequested();
    event->accept();
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QScrollArea::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const HeldModifiers held = {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
                                modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::MetaModifier)};
    return ActOnFormKey(form_, FormKeyOf(key->key()), held);
}

QRect FormWindow::DesignedFrame() const
{
    const Bounds& frame = form_.Look().frame;
    return {frame.left, frame.top, frame.width, frame.height};
}

// The client area is placed, not the frame: once its native window exists, the
// toolkit positions a window by its client area, and the window manager keeps it
// where it was put.
void FormWindow::PlaceByOuterFrame()
{
    const QMargins margins = RequestFrameExtents(this).value_or(QMargins());
    setGeometry(DesignedFrame().marginsRemoved(margins));
}

void FormWindow::WaitUntilExposed()
{
    QWindow* window = windowHandle();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(ExposureTimeoutMs);
    while (window && !window->isExposed() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

void FormWindow::CorrectOuterFrame()
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect wanted = DesignedFrame().marginsRemoved(margins);
    if (client != wanted)
        setGeometry(wanted);
}
