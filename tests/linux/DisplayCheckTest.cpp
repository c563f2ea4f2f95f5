#include "DisplayCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// A listening Unix socket standing in for a compositor's.
class ListeningSocket {
public:
    explicit ListeningSocket(const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 8) != 0)
            ADD_FAILURE() << "cannot listen on " << native.constData();
    }
    ~ListeningSocket() { close(fd_); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

private:
    int fd_ = -1;
};

TEST(DisplayCheck, SaysWhatIsMissingInOneLine)
{
    QTemporaryDir runtime;
    const ListeningSocket compositor(runtime.filePath("wayland-7"));
    QTemporaryDir withPlugin;
    QDir(withPlugin.path()).mkdir("platforms");
    QFile plugin(withPlugin.filePath("platforms/libqwayland-egl.so"));
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    const QStringList installed = {withPlugin.filePath("platforms")};
    const QStringList missing = {runtime.path()};

    struct Case {
        DisplayEnvironment environment;
        QStringList pluginDirectories;
        const char* said; // a part of the line; nullptr: nothing is in the way
    };
    const Case cases[] = {
        {{"", "", "", runtime.path()}, installed, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {{"xcb", "", "", runtime.path()}, installed, "DISPLAY is not set"},
        {{"xcb", ":5999", "", runtime.path()}, installed, "cannot reach the X display \":5999\""},
        {{"wayland", "", "wayland-8", runtime.path()}, installed, "cannot reach the Wayland display \"wayland-8\""},
        {{"wayland", "", "wayland-7", runtime.path()}, missing, "install the package qt6-wayland"},
        {{"wayland", "", "wayland-7", runtime.path()}, installed, nullptr},
        {{"wayland", "", runtime.filePath("wayland-7"), ""}, installed, nullptr},
        {{"offscreen", "", "", ""}, missing, nullptr},
    };
    for (const Case& c : cases) {
        const QString said = DisplayProblem(c.environment, c.pluginDirectories);
        const std::string what = (c.environment.platform + " DISPLAY=" + c.environment.display + " WAYLAND_DISPLAY="
                                  + c.environment.waylandDisplay).toStdString();
        if (!c.said) {
            EXPECT_TRUE(said.isEmpty()) << what << ": " << said.toStdString();
            continue;
        }
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << what << ": " << said.toStdString();
        EXPECT_FALSE(said.contains('\n')) << what;
    }
}

TEST(DisplayCheck, LooksForPlatformPluginsWhereTheToolkitLoadsThem)
{
    // The toolkit's own folder, where Debian's qt6-wayland installs its plugins.
    const QStringList directories = PlatformPluginDirectories();
    EXPECT_TRUE(std::any_of(directories.begin(), directories.end(),
                            [](const QString& directory) { return QFile::exists(directory + "/libqxcb.so"); }))
        << directories.join(", ").toStdString();
}

} // namespace
