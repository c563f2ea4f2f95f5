/*
 * Talks to the window manager over the toolkit's X connection in two ways: by writing a window's
 * title properties and by asking for its frame widths. Both start by fetching the connection and
 * give up early without one. The frame request first checks the root window's list of supported
 * features, then sends a message and polls a property on the window until it is filled in or time
 * runs out. Names become atoms through a blocking round trip each time, as nothing is cached.
 */
#include "X11.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The toolkit's own connection; null where the program does not run on X11.
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The atom of that name on the server, XCB_ATOM_NONE when it cannot be had.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE means a failed
    // request, not an unknown name.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// xcb allocates replies with malloc, so the smart pointer must call free rather than delete.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

// Long enough for any window manager that answers at all, short enough not to
// hold up the start when one does not.
constexpr int AnswerTimeoutMs = 300;

bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature)
{
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    // A property that is not set comes back with format 0 and so counts as not supported.
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and an atom takes four: 240 bytes are 60 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == feature)
            return true;
    return false;
}

std::optional<QMargins> ReadExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents)
{
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // Four 32-bit values make 16 bytes; anything else, an unset property included, is no answer
    // yet.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // left, right, top, bottom
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

} // namespace

void SetExactTitle(QWidget* window, const QString& title)
{
    window->setWindowTitle(title);
    xcb_connection_t* connection = X11Connection();
    if (!connection || !title.isEmpty())
        return;
    // The native window exists from here on, and keeps the properties set below
    // as long as the title is not changed again.
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Zero elements still leave the property in place, present but empty.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_WM_NAME"),
                        Atom(connection, "UTF8_STRING"), 8, 0, "");
    xcb_flush(connection);
}

std::optional<QMargins> RequestFrameExtents(QWidget* window)
{
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return std::nullopt;
    // Asking for the id creates the native window if there is none, so this works before the
    // window is shown.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    // Without this check, a window manager that does not know the request would cost the full wait
    // below.
    if (request == XCB_ATOM_NONE || !WindowManagerSupports(connection, root, request))
        return std::nullopt;

    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    const QDeadlineTimer deadline(AnswerTimeoutMs);
    // Reads at least once, then every 2 ms, blocking the calling thread without running its event
    // loop.
    do {
        if (auto margins = ReadExtents(connection, id, extents))
            return margins;
        QThread::msleep(2);
    } while (!deadline.hasExpired());
    return std::nullopt;
}
