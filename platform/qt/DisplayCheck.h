// Which display platform the toolkit starts with, and whether it can open a window
// there at all: a display it can reach and the platform's plugin. The toolkit itself
// would abort with a core dump; the program says in one line what is missing instead.
// Probing the system is separate from the choice, which is the same rule everywhere.
#pragma once

#include <QString>
#include <QStringList>

// What the toolkit is about to connect to, from the environment.
struct DisplayEnvironment {
    QString platform;       // QT_QPA_PLATFORM: one platform, or several separated by ';'
    QString display;        // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY: a socket name, or a path
    QString runtimeDir;     // XDG_RUNTIME_DIR, where a named Wayland socket lives
};

DisplayEnvironment CurrentDisplayEnvironment();

// What the system offers to the environment's platforms.
struct DisplayReach {
    bool x = false;        // DISPLAY names an X server that answers
    bool wayland = false;  // WAYLAND_DISPLAY names a socket a compositor listens on
    QStringList platforms; // the names the installed platform plugins answer to, in lower case
};

// The folders the toolkit loads its platform plugins from.
QStringList PlatformPluginDirectories();

// Connects only to the displays the environment's platforms could use.
DisplayReach ProbeDisplays(const DisplayEnvironment& environment, const QStringList& pluginDirectories);

struct DisplayChoice {
    QString platform; // for QT_QPA_PLATFORM: the one the toolkit will succeed with
    QString problem;  // where there is none, the one line that says why; empty otherwise
};

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment, const DisplayReach& reach);
