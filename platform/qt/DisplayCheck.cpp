#include "DisplayCheck.h"

#include <QDir>
#include <QLibraryInfo>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char WaylandPluginPattern[] = "libqwayland-*.so";
constexpr char WaylandPackage[] = "qt6-wayland";

bool XDisplayReachable(const QString& display)
{
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

bool WaylandDisplayReachable(const DisplayEnvironment& environment)
{
    const QString path = QDir::isAbsolutePath(environment.waylandDisplay)
                             ? environment.waylandDisplay
                             : environment.runtimeDir + QLatin1Char('/') + environment.waylandDisplay;
    const QByteArray native = path.toLocal8Bit();
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (native.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    // Not waiting: a compositor whose queue of new clients is full is still there.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const bool reachable = socket >= 0
                           && (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                               || errno == EAGAIN);
    if (socket >= 0)
        ::close(socket);
    return reachable;
}

bool WaylandPluginInstalled(const QStringList& pluginDirectories)
{
    for (const QString& directory : pluginDirectories)
        if (!QDir(directory).entryList({QString::fromLatin1(WaylandPluginPattern)}, QDir::Files).isEmpty())
            return true;
    return false;
}

} // namespace

DisplayEnvironment CurrentDisplayEnvironment()
{
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
            qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_RUNTIME_DIR")};
}

QStringList PlatformPluginDirectories()
{
    QStringList directories;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
        directories << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    const QStringList pluginPaths = qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)
                                    << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& path : pluginPaths)
        directories << path + QStringLiteral("/platforms");
    return directories;
}

QString DisplayProblem(const DisplayEnvironment& environment, const QStringList& pluginDirectories)
{
    if (environment.platform == QLatin1String("xcb")) {
        if (environment.display.isEmpty())
            return QStringLiteral("no X display to open a window on: DISPLAY is not set");
        if (!XDisplayReachable(environment.display))
            return QStringLiteral("cannot reach the X display \"%1\"").arg(environment.display);
    } else if (environment.platform == QLatin1String("wayland")) {
        if (environment.waylandDisplay.isEmpty())
            return QStringLiteral("no Wayland display to open a window on: WAYLAND_DISPLAY is not set");
        if (!WaylandDisplayReachable(environment))
            return QStringLiteral("cannot reach the Wayland display \"%1\"").arg(environment.waylandDisplay);
        if (!WaylandPluginInstalled(pluginDirectories))
            return QStringLiteral("Qt's Wayland platform plugin is missing: install the package %1 "
                                  "(apt install %1), or run under X11 with DISPLAY set")
                .arg(QLatin1String(WaylandPackage));
    } else if (environment.platform.isEmpty()) {
        return QStringLiteral("no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    return {};
}
