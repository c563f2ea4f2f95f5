// The message box that reports an error escaping one of the program's handlers:
// stop icon, one OK button, modal for the whole application. Catching the error
// is HandlerGuard's job.
#pragma once

#include <QString>

class QWidget;

// The message with "." appended when its last character sorts after "."
// (letters, digits, ':'), but not after ".", "!", ")", ",", " " or an empty one.
QString ErrorBoxText(const QString& message);

void ShowErrorBox(const QString& caption, const QString& message, QWidget* owner);
