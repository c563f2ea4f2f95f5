// Whether the toolkit can open a window at all: a display it can reach and, on
// Wayland, its Wayland plugin. The toolkit itself would abort with a core dump; the
// program says in one line what is missing instead. Choosing the platform is the
// Application's.
#pragma once

#include <QString>
#include <QStringList>

// What the toolkit is about to connect to, from the environment.
struct DisplayEnvironment {
    QString platform;       // the toolkit's platform plugin: "xcb", "wayland", or another
    QString display;        // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY: a socket name, or a path
    QString runtimeDir;     // XDG_RUNTIME_DIR, where a named Wayland socket lives
};

DisplayEnvironment CurrentDisplayEnvironment();

// The folders the toolkit loads its platform plugins from.
QStringList PlatformPluginDirectories();

// The one line that says why no window can be opened; empty when nothing is in the way.
QString DisplayProblem(const DisplayEnvironment& environment, const QStringList& pluginDirectories);
