#include "QtWindowSupport.h"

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
