// A window's title on X11 exactly as given, even an empty one: the toolkit shows
// the application's name instead of an empty title. Elsewhere this does nothing.
#pragma once

#include <QString>

class QWidget;

void SetExactTitle(QWidget* window, const QString& title);
