// For the window tests on Qt: the widget behind a form or a control, and a watch
// that inspects the next message box and dismisses it.
#pragma once

#include "Controls.h"
#include "Form.h"
#include "FormWindow.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

inline FormWindow* WindowOf(const TForm& form)
{
    return static_cast<FormWindow*>(form.Handle());
}

template <class Widget = QWidget>
Widget* WidgetOf(const TControl* control)
{
    return qobject_cast<Widget*>(control->Handle());
}

inline QPushButton* ButtonOf(const TButton* button)
{
    return WidgetOf<QPushButton>(button);
}

// Every pass of the event loop looks for an application-modal message box; the
// first one found is recorded and closed with its OK button.
class MessageBoxWatch {
public:
    MessageBoxWatch();

    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::WindowFlags flags;

private:
    QTimer timer_;
};
