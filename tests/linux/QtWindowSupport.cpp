#include "QtWindowSupport.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>

MessageBoxWatch::MessageBoxWatch()
{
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
        return false;
    }

    QWidget* widget;
    std::function<void()> painted;
};

PaintWatch::PaintWatch(const TControl* control, std::function<void()> painted)
    : native_(std::make_unique<Native>(WidgetOf(control), std::move(painted)))
{
}

PaintWatch::~PaintWatch() = default;

void QueueRepaint(const TControl* control)
{
    WidgetOf(control)->update();
}
