#include "ToolkitEnvironment.h"

#include "DisplayStart.h"
#include "ToolkitScaling.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsPrivateDirectory(const char* path)
{
    struct stat status = {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid()
           && (status.st_mode & 07777) == S_IRWXU;
}

// The toolkit looks into the user's runtime directory as it starts, and where
// XDG_RUNTIME_DIR is not set (su, cron, some remote sessions) it creates one in the
// temporary folder and says so on the terminal. The program names the one the
// system keeps for the user where there is one; no other folder will do, since any
// library in the process may write its runtime files there (a theme's settings
// client, for one). Without it the toolkit's own stands.
void UseSystemRuntimeDirectory()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray systemKept = SystemRuntimeDirectory(SystemRuntimeRoot);
    if (!systemKept.isEmpty())
        qputenv("XDG_RUNTIME_DIR", systemKept);
}

} // namespace

QByteArray SystemRuntimeDirectory(const QByteArray& root)
{
    const QByteArray directory = root + '/' + QByteArray::number(geteuid());
    return IsPrivateDirectory(directory.constData()) ? directory : QByteArray();
}

void PrepareToolkitEnvironment()
{
    UseSystemRuntimeDirectory();
    // The form scales itself to the screen's density; the toolkit must not scale again.
    TakeOverToolkitScaling();
    // The desktop's theme is left to the toolkit to find (QT_QPA_PLATFORMTHEME, or the
    // desktop the session names), so that the window takes the desktop's colours;
    // the toolkit's application object (Application.cpp) keeps the rest of the theme out.
    // The toolkit tries the platforms in order; where none starts, the watch says why
    // in the program's line rather than the toolkit's abort.
    const DisplayEnvironment environment = CurrentDisplayEnvironment();
    qputenv("QT_QPA_PLATFORM", PlatformsToTry(environment).toLocal8Bit());
    WatchDisplayStart(environment);
    // Without a session bus, D-Bus would start one of its own through the X server,
    // and leave it running after the program ends.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
