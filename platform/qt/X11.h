// The window-manager conversations the toolkit does not hold itself, over its own
// connection to the X server: exact titles, and the frame a window will get. Off X11
// there is no connection, and the matter is left to the toolkit.
#pragma once

#include <QMargins>
#include <QString>

#include <optional>

class QWidget;

// A window's title on X11 exactly as given, even an empty one: the toolkit shows
// the application's name instead of an empty title. Elsewhere only the toolkit's.
void SetExactTitle(QWidget* window, const QString& title);

// Asks the window manager, before a window is mapped, how wide a frame it will draw
// around it, so the window can be placed and sized by its outer edge. Where there is
// no X11 or no window manager that answers, there is no frame to allow for.
std::optional<QMargins> RequestFrameExtents(QWidget* window);
