/*
 * Finds a display platform that can start, or words the reason why none can. The environment is
 * read into a DisplayEnvironment, ProbeDisplays tries the displays and lists the installed plugins
 * into a DisplayReach, and ChooseDisplay decides from those two values alone, touching neither the
 * system nor the environment. The same environment must go to both steps, because a display the
 * probe had no cause to try is recorded as unreachable.
 */
#include "DisplayCheck.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char X11Platform[] = "xcb";
constexpr char WaylandPlatform[] = "wayland"; // and its variants, "wayland-egl" and others
constexpr char WaylandPackage[] = "qt6-wayland";

bool IsWayland(const QString& platform)
{
    // The hyphen is part of the test: "wayland-egl" matches, a name that merely begins with the
    // same letters does not.
    return platform == QLatin1String(WaylandPlatform) || platform.startsWith(QLatin1String(WaylandPlatform) + '-');
}

bool XDisplayReachable(const QString& display)
{
    // xcb_connect returns a connection object even on failure, so the error state tells the
    // outcome, and the object must be released either way.
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

bool WaylandDisplayReachable(const DisplayEnvironment& environment)
{
    // A bare name is a socket in the runtime directory: "wayland-0" with "/run/user/1000" gives
    // "/run/user/1000/wayland-0".
    const QString path = QDir::isAbsolutePath(environment.waylandDisplay)
                             ? environment.waylandDisplay
                             : environment.runtimeDir + QLatin1Char('/') + environment.waylandDisplay;
    const QByteArray native = path.toLocal8Bit();
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // A path that fills sun_path exactly is refused too, which keeps a zero byte from the cleared
    // structure behind the copied name.
    if (native.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    // Not waiting: a compositor whose queue of new clients is full is still there.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // errno is read only when connect has just failed, and before close, which could overwrite it.
    const bool reachable = socket >= 0
                           && (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                               || errno == EAGAIN);
    if (socket >= 0)
        ::close(socket);
    return reachable;
}

// The names each plugin answers to are in its metadata, read without loading it.
QStringList InstalledPlatforms(const QStringList& pluginDirectories)
{
    QStringList platforms;
    for (const QString& directory : pluginDirectories) {
        const QDir folder(directory);
        for (const QString& file : folder.entryList({QStringLiteral("*.so")}, QDir::Files)) {
            const QPluginLoader plugin(folder.filePath(file));
            // A library without this metadata yields an empty array and so adds no names.
            const QJsonArray keys = plugin.metaData().value(QLatin1String("MetaData")).toObject()
                                        .value(QLatin1String("Keys")).toArray();
            for (const QJsonValue& key : keys)
                platforms << key.toString().toLower();
        }
    }
    platforms.removeDuplicates();
    return platforms;
}

// The toolkit's form of a platform list: entries separated by ';', each a name with
// its arguments after ':'.
QString PlatformName(const QString& entry)
{
    // "XCB:option" gives "xcb", matching the lower-case plugin names; an entry of colons alone
    // gives an empty name.
    const QStringList parts = entry.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first().toLower();
}

// Why the toolkit could not start `platform`; empty when it can.
QString PlatformProblem(const QString& platform, const DisplayEnvironment& environment, const DisplayReach& reach)
{
    if (platform == QLatin1String(X11Platform)) {
        // The unset variable is tested before the reach, which is false in that case as well, so
        // that the message names the real cause.
        if (environment.display.isEmpty())
            return QStringLiteral("no X display to open a window on: DISPLAY is not set");
        if (!reach.x)
            return QStringLiteral("cannot reach the X display \"%1\"").arg(environment.display);
    } else if (IsWayland(platform)) {
        if (environment.waylandDisplay.isEmpty())
            return QStringLiteral("no Wayland display to open a window on: WAYLAND_DISPLAY is not set");
        if (!reach.wayland)
            return QStringLiteral("cannot reach the Wayland display \"%1\"").arg(environment.waylandDisplay);
        // Tested ahead of the general plugin check below, so that a missing Wayland plugin is
        // reported with the package to install.
        if (!reach.platforms.contains(platform))
            return QStringLiteral("Qt's Wayland platform plugin is missing: install the package %1 "
                                  "(apt install %1), or run under X11 with DISPLAY set")
                .arg(QLatin1String(WaylandPackage));
    }
    // Platforms that are neither X11 nor Wayland need only their plugin. Both values go in with
    // one arg call, so a "%2" inside the platform's name is not replaced.
    if (!reach.platforms.contains(platform))
        return QStringLiteral("Qt has no platform \"%1\" (it has %2)").arg(platform, reach.platforms.join(", "));
    return {};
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
    // These are plugin roots, unlike the variable above, which names the platform folder itself:
    // "/a:/b" gives "/a/platforms" and "/b/platforms", then Qt's own.
    const QStringList pluginPaths = qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)
                                    << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& path : pluginPaths)
        directories << path + QStringLiteral("/platforms");
    return directories;
}

DisplayReach ProbeDisplays(const DisplayEnvironment& environment, const QStringList& pluginDirectories)
{
    // A stale DISPLAY may name a host that never answers: ask only where it matters.
    auto considered = [&](const char* platform) {
        // A search within the whole list is enough here: "wayland-egl;xcb" has both displays
        // tried, "offscreen" neither.
        return environment.platform.isEmpty() || environment.platform.contains(QLatin1String(platform), Qt::CaseInsensitive);
    };
    DisplayReach reach;
    // The connection attempt stands last, so it is made only once the cheaper conditions hold.
    reach.x = !environment.display.isEmpty() && considered(X11Platform) && XDisplayReachable(environment.display);
    reach.wayland = !environment.waylandDisplay.isEmpty() && considered(WaylandPlatform)
                    && WaylandDisplayReachable(environment);
    reach.platforms = InstalledPlatforms(pluginDirectories);
    return reach;
}

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment, const DisplayReach& reach)
{
    QStringList entries = environment.platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (entries.isEmpty()) {
        // The user chose nothing. Only X11 lets a window open where it was designed
        // to, so on a Wayland session the program goes through XWayland where it
        // can, and natively on Wayland where X cannot be reached.
        if (!environment.display.isEmpty())
            entries << QLatin1String(X11Platform);
        // Order is preference: with both variables set, Wayland is taken only if X11 has a
        // problem.
        if (!environment.waylandDisplay.isEmpty())
            entries << QLatin1String(WaylandPlatform);
        if (entries.isEmpty())
            return {{}, QStringLiteral("no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set")};
    }
    // As the toolkit tries them: the first that starts wins.
    QStringList problems;
    for (const QString& entry : entries) {
        const QString platform = PlatformName(entry);
        if (platform.isEmpty())
            continue;
        const QString problem = PlatformProblem(platform, environment, reach);
        // The entry is returned as written, so its arguments after ':' are kept. With
        // "xcb;wayland" and no X server answering, the result is "wayland" if that one can start.
        if (problem.isEmpty())
            return {entry, {}};
        problems << problem;
    }
    // Reached without a problem only when each entry was skipped as nameless, as with ":".
    if (problems.isEmpty())
        return {{}, QStringLiteral("QT_QPA_PLATFORM=\"%1\" names no platform").arg(environment.platform)};
    return {{}, problems.join(QLatin1String("; "))};
}
