// The message box that reports an error escaping one of the program's handlers:
// stop icon, one OK button, modal for the whole application. Catching the error is
// RunHandlerCode's job (HandlerCode.h), the text's full stop ErrorBoxText's.
#pragma once

#include <QString>

class QWidget;

void ShowErrorBox(const QString& caption, const QString& text, QWidget* owner);
