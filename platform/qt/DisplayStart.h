// Which display platforms the toolkit tries as it starts, in order, and the one line
// the program says when it can start none: the toolkit reports that refusal as a
// fatal message and would abort with a core dump; the watch over its start turns
// the message into the line and exit code 1. The rules are apart from the watch.
#pragma once

#include <QString>
#include <QStringList>

// What the toolkit is to connect to, from the environment.
struct DisplayEnvironment {
    QString platform;       // QT_QPA_PLATFORM: one platform, or several separated by ';'
    QString display;        // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY: a socket name, or a path
};

DisplayEnvironment CurrentDisplayEnvironment();

// QT_QPA_PLATFORM for the toolkit: the user's choice, or X11 and then Wayland.
QString PlatformsToTry(const DisplayEnvironment& environment);

// The platform names the toolkit's refusal to start lists as installed; empty
// where it lists none.
QStringList PlatformsOffered(const QString& refusal);

// Why none of the platforms started, in one line: for each, the display it lacked
// or that it could not open a window on, or its missing plugin. `offered` from
// PlatformsOffered; empty where unknown.
QString NoDisplayProblem(const DisplayEnvironment& environment, const QStringList& offered);

// Around the making of the application object: until DisplayStarted the toolkit's
// messages are held back, and its refusal to start ends the program with the line
// (StartupFailure.h). DisplayStarted passes on what was held back.
void WatchDisplayStart(const DisplayEnvironment& environment);
void DisplayStarted();
