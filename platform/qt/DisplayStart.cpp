#include "DisplayStart.h"

#include "StartupFailure.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QtGlobal>

#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr char X11Platform[] = "xcb";
constexpr char WaylandPlatform[] = "wayland"; // and its variants, "wayland-egl" and others
constexpr char WaylandPackage[] = "qt6-wayland";

bool IsWayland(const QString& platform)
{
    return platform == QLatin1String(WaylandPlatform) || platform.startsWith(QLatin1String(WaylandPlatform) + '-');
}

// The toolkit's form of a platform list: entries separated by ';', each a name with
// its arguments after ':'.
QString PlatformName(const QString& entry)
{
    const QStringList parts = entry.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first().toLower();
}

// Why the toolkit could not start `platform`.
QString PlatformProblem(const QString& platform, const DisplayEnvironment& environment, const QStringList& offered)
{
    const bool missing = !offered.isEmpty() && !offered.contains(platform);
    if (platform == QLatin1String(X11Platform) && !missing) {
        if (environment.display.isEmpty())
            return QStringLiteral("no X display to open a window on: DISPLAY is not set");
        return QStringLiteral("cannot open a window on the X display \"%1\"").arg(environment.display);
    }
    if (IsWayland(platform)) {
        if (missing)
            return QStringLiteral("Qt's Wayland platform plugin is missing: install the package %1 "
                                  "(apt install %1), or run under X11 with DISPLAY set")
                .arg(QLatin1String(WaylandPackage));
        if (environment.waylandDisplay.isEmpty())
            return QStringLiteral("no Wayland display to open a window on: WAYLAND_DISPLAY is not set");
        return QStringLiteral("cannot open a window on the Wayland display \"%1\"").arg(environment.waylandDisplay);
    }
    if (missing)
        return QStringLiteral("Qt has no platform \"%1\" (it has %2)").arg(platform, offered.join(QLatin1String(", ")));
    return QStringLiteral("Qt's platform \"%1\" did not start").arg(platform);
}

// The toolkit's messages while it starts, for DisplayStarted to pass on.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

struct Watch {
    std::mutex lock;
    DisplayEnvironment environment;
    QtMessageHandler previous = nullptr;
    std::vector<HeldMessage> held;
};

Watch& TheWatch()
{
    static Watch watch;
    return watch;
}

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    Watch& watch = TheWatch();
    if (type == QtFatalMsg) {
        // No platform started: the refusal. Any other fatal message says its own.
        if (QGuiApplication::platformName().isEmpty())
            FailStartup(NoDisplayProblem(watch.environment, PlatformsOffered(text)).toLocal8Bit().toStdString());
        FailStartup("cannot start: " + text.simplified().toLocal8Bit().toStdString());
    }
    const std::lock_guard<std::mutex> guard(watch.lock);
    watch.held.push_back({type, context.category ? context.category : "", text});
}

} // namespace

DisplayEnvironment CurrentDisplayEnvironment()
{
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
            qEnvironmentVariable("WAYLAND_DISPLAY")};
}

QString PlatformsToTry(const DisplayEnvironment& environment)
{
    if (!environment.platform.isEmpty())
        return environment.platform;
    // Only X11 lets a window open where it was designed to, so on a Wayland session
    // the program goes through XWayland where it can, and natively on Wayland where
    // X cannot be reached. With neither display named, both, which the line names.
    QStringList entries;
    if (!environment.display.isEmpty())
        entries << QLatin1String(X11Platform);
    if (!environment.waylandDisplay.isEmpty())
        entries << QLatin1String(WaylandPlatform);
    if (entries.isEmpty())
        entries << QLatin1String(X11Platform) << QLatin1String(WaylandPlatform);
    return entries.join(QLatin1Char(';'));
}

QStringList PlatformsOffered(const QString& refusal)
{
    // "Available platform plugins are: eglfs, linuxfb, ..., xcb."
    static const QRegularExpression list(QStringLiteral("platform plugins are: ([^\\n]*[^.\\n])"));
    const QRegularExpressionMatch match = list.match(refusal);
    return match.hasMatch() ? match.captured(1).toLower().split(QStringLiteral(", "), Qt::SkipEmptyParts)
                            : QStringList();
}

QString NoDisplayProblem(const DisplayEnvironment& environment, const QStringList& offered)
{
    QStringList problems;
    for (const QString& entry : PlatformsToTry(environment).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString platform = PlatformName(entry);
        if (!platform.isEmpty())
            problems << PlatformProblem(platform, environment, offered);
    }
    if (problems.isEmpty())
        return QStringLiteral("QT_QPA_PLATFORM=\"%1\" names no platform").arg(environment.platform);
    return problems.join(QLatin1String("; "));
}

void WatchDisplayStart(const DisplayEnvironment& environment)
{
    Watch& watch = TheWatch();
    watch.environment = environment;
    watch.previous = qInstallMessageHandler(HoldOrFail);
}

void DisplayStarted()
{
    Watch& watch = TheWatch();
    qInstallMessageHandler(watch.previous);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard<std::mutex> guard(watch.lock);
        held.swap(watch.held);
    }
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        if (watch.previous)
            watch.previous(message.type, context, message.text);
    }
}
