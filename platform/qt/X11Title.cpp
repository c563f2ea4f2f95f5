#include "X11Title.h"

#include "X11Connection.h"

#include <QWidget>

void SetExactTitle(QWidget* window, const QString& title)
{
    window->setWindowTitle(title);
    xcb_connection_t* connection = X11Connection();
    if (!connection || !title.isEmpty())
        return;
    // The native window exists from here on, and keeps the properties set below
    // as long as the title is not changed again.
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_WM_NAME"),
                        Atom(connection, "UTF8_STRING"), 8, 0, "");
    xcb_flush(connection);
}
