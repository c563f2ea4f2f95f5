// Asks the X11 window manager, before a window is mapped, how wide a frame it will
// draw around it, so the window can be placed and sized by its outer edge. Where
// there is no X11 or no window manager that answers, there is no frame to allow for.
#pragma once

#include <QMargins>

#include <optional>

class QWidget;

std::optional<QMargins> RequestFrameExtents(QWidget* window);
