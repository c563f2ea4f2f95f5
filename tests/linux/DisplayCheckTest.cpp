/*
 * Checks in two steps how a display is picked at startup. ProbeDisplays is run against a real
 * socket in a temporary directory, to see which displays it reports as reachable; ChooseDisplay is
 * then given reach results written by hand, so its table needs no X server or compositor. What
 * joins the two is DisplayReach: two flags and the list of platform names. The last test covers
 * the plugin directories that the probe is given.
 */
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
        // The path in the file system's own encoding, since the kernel takes bytes. The address
        // starts zeroed, so the bytes after the copied path end it.
        const QByteArray native = QFile::encodeName(path);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        // Nothing here accepts a connection: a client's connect succeeds as soon as it is queued
        // in the backlog. A failure is recorded without stopping the test, so the cases after it
        // still run and may fail as a consequence.
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 8) != 0)
            ADD_FAILURE() << "cannot listen on " << native.constData();
    }
    ~ListeningSocket() { close(fd_); }
    // A copy would close the same descriptor a second time.
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

private:
    int fd_ = -1;
};

TEST(DisplayCheck, ReachesWhatListensAndReadsWhatPluginsAnswerTo)
{
    QTemporaryDir runtime;
    // Declared after the directory, so it is closed before the directory and the socket file in it
    // are removed.
    const ListeningSocket compositor(runtime.filePath("wayland-7"));
    const QStringList toolkit = PlatformPluginDirectories();

    struct Case {
        DisplayEnvironment environment;
        bool x, wayland;
    };
    // A bare name is looked up in the runtime directory, the last field; a full path works with
    // that field empty. In the third case the directory exists but nothing listens under the name,
    // so neither flag may be set.
    const Case cases[] = {
        {{"", ":5999", "wayland-7", runtime.path()}, false, true},
        {{"", "", runtime.filePath("wayland-7"), ""}, false, true},
        {{"", "", "wayland-8", runtime.path()}, false, false},
        {{"xcb", "", "wayland-7", runtime.path()}, false, false}, // not asked: the user chose X
    };
    for (const Case& c : cases) {
        const DisplayReach reach = ProbeDisplays(c.environment, toolkit);
        const std::string what = (c.environment.platform + " DISPLAY=" + c.environment.display + " WAYLAND_DISPLAY="
                                  + c.environment.waylandDisplay).toStdString();
        EXPECT_EQ(reach.x, c.x) << what;
        EXPECT_EQ(reach.wayland, c.wayland) << what;
        // The platform names are expected in every case, even where no display is reached: they
        // come from the plugins, not from the environment.
        EXPECT_TRUE(reach.platforms.contains("xcb") && reach.platforms.contains("offscreen"))
            << reach.platforms.join(", ").toStdString();
    }
}

TEST(DisplayCheck, ChoosesAsTheToolkitWouldAndSaysWhatIsMissingInOneLine)
{
    const QStringList installed = {"xcb", "wayland", "wayland-egl", "offscreen"};
    const QStringList noWayland = {"xcb", "offscreen"};
    struct Case {
        DisplayEnvironment environment;
        DisplayReach reach;
        // Either this is set and no problem may be reported, or it is null and the problem line
        // must contain the parts below.
        const char* chosen;    // nullptr: none
        const char* said[2];   // parts of the line where none is chosen
    };
    // The reach is given, so names such as ":5999" matter only for which displays count as set and
    // for the wording. With an empty platform, ":5999" and "wayland-0", reach {false, true} gives
    // "wayland" if that plugin is installed; without it the line must name both the dead X display
    // and the package to install. An unknown name in a list is passed over, but "bogus" alone
    // fails even with X reachable: an explicit choice is not replaced by another.
    const Case cases[] = {
        {{"", "", "", ""}, {false, false, installed}, nullptr, {"neither DISPLAY nor WAYLAND_DISPLAY is set"}},
        {{"xcb", "", "", ""}, {false, false, installed}, nullptr, {"DISPLAY is not set"}},
        {{"xcb", ":5999", "", ""}, {false, false, installed}, nullptr, {"cannot reach the X display \":5999\""}},
        {{"wayland", "", "wayland-8", ""}, {false, false, installed}, nullptr,
         {"cannot reach the Wayland display \"wayland-8\""}},
        {{"wayland", "", "wayland-7", ""}, {false, true, noWayland}, nullptr, {"install the package qt6-wayland"}},
        {{"wayland", "", "wayland-7", ""}, {false, true, installed}, "wayland", {}},
        {{"offscreen", "", "", ""}, {false, false, installed}, "offscreen", {}},
        // Both reachable: X11, where the window stands at its designed place.
        {{"", ":0", "wayland-0", ""}, {true, true, installed}, "xcb", {}},
        // A stale DISPLAY beside a working compositor.
        {{"", ":5999", "wayland-0", ""}, {false, true, installed}, "wayland", {}},
        {{"", ":5999", "wayland-0", ""}, {false, true, noWayland}, nullptr, {"\":5999\"", "qt6-wayland"}},
        // The toolkit's lists: the first that starts wins.
        {{"wayland;xcb", ":0", "wayland-8", ""}, {true, false, installed}, "xcb", {}},
        {{"wayland-egl;xcb", ":0", "wayland-0", ""}, {true, true, installed}, "wayland-egl", {}},
        {{"wayland;xcb", ":5999", "wayland-8", ""}, {false, false, installed}, nullptr,
         {"\"wayland-8\"", "\":5999\""}},
        {{"bogus;offscreen", "", "", ""}, {false, false, installed}, "offscreen", {}},
        {{"bogus", ":0", "", ""}, {true, false, installed}, nullptr, {"no platform \"bogus\"", "xcb"}},
    };
    for (const Case& c : cases) {
        const DisplayChoice choice = ChooseDisplay(c.environment, c.reach);
        const std::string what = (c.environment.platform + " DISPLAY=" + c.environment.display + " WAYLAND_DISPLAY="
                                  + c.environment.waylandDisplay).toStdString();
        if (c.chosen) {
            EXPECT_EQ(choice.platform.toStdString(), c.chosen) << what;
            EXPECT_TRUE(choice.problem.isEmpty()) << what << ": " << choice.problem.toStdString();
            continue;
        }
        EXPECT_TRUE(choice.platform.isEmpty()) << what << ": " << choice.platform.toStdString();
        for (const char* part : c.said) {
            // Cases that name fewer than two parts leave the rest of the array null.
            if (!part)
                continue;
            EXPECT_TRUE(choice.problem.contains(QString::fromUtf8(part))) << what << ": " << choice.problem.toStdString();
        }
        // An empty line would pass the loop above if a case named no parts, so it is ruled out
        // here.
        EXPECT_FALSE(choice.problem.isEmpty() || choice.problem.contains('\n')) << what;
    }
}

TEST(DisplayCheck, LooksForPlatformPluginsWhereTheToolkitLoadsThem)
{
    // The toolkit's own folder, where Debian's qt6-wayland installs its plugins.
    const QStringList directories = PlatformPluginDirectories();
    // One directory holding the xcb plugin is enough, as the list may have others without it.
    EXPECT_TRUE(std::any_of(directories.begin(), directories.end(),
                            [](const QString& directory) { return QFile::exists(directory + "/libqxcb.so"); }))
        << directories.join(", ").toStdString();
}

} // namespace
