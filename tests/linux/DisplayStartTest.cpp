// The display platforms the toolkit is given to try, and the one line the program
// says when none of them starts, read off the toolkit's own refusal.
#include "DisplayStart.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A platform the user named is passed on unchanged, even when both displays are set. Otherwise
// each display that is set adds its platform, xcb before wayland. With neither set both are still
// listed, so the empty row gives "xcb;wayland" rather than an empty string.
TEST(DisplayStart, XElevenFirstThenWaylandUnlessTheUserChose)
{
    struct Case {
        DisplayEnvironment environment;
        const char* tried;
    };
    const Case cases[] = {
        {{"", ":0", "wayland-0"}, "xcb;wayland"},
        {{"", ":0", ""}, "xcb"},
        {{"", "", "wayland-0"}, "wayland"},
        {{"", "", ""}, "xcb;wayland"},
        {{"wayland-egl;xcb", ":0", "wayland-0"}, "wayland-egl;xcb"},
        {{"offscreen", "", ""}, "offscreen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformsToTry(c.environment).toStdString(), c.tried) << c.environment.platform.toStdString();
}

// The toolkit's refusal as this machine's toolkit words it, from a child that asks
// for a platform no toolkit has.
std::string ToolkitRefusal()
{
    // The toolkit looks into the runtime directory before it loads a platform.
    const QTemporaryDir runtime;
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        // The message handler has to be a plain function, so its lambda can capture nothing; a
        // static is how it reaches the pipe's write end.
        static int out = pipe[1];
        // Both variables are set after the fork, so the test process keeps its own environment,
        // and before the application object, whose constructor reads them.
        setenv("QT_QPA_PLATFORM", "no-such-platform", 1);
        setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData(), 1);
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // Messages on the way to the refusal are dropped; only the fatal text goes into the
            // pipe.
            if (type != QtFatalMsg)
                return;
            const QByteArray bytes = text.toUtf8();
            (void)!write(out, bytes.constData(), std::size_t(bytes.size()));
            // Returning from a fatal message would let Qt abort the process. _exit ends it here,
            // without running the exit handlers and static destructors inherited from the test
            // process.
            _exit(0);
        });
        int argc = 1;
        char name[] = "display-start-test";
        char* argv[] = {name, nullptr};
        QGuiApplication application(argc, argv);
        // Reached only if the toolkit started after all; nothing was written then, and the parent
        // returns an empty string.
        _exit(1);
    }
    // The parent's copy of the write end must go first: read reports the end of the data only once
    // no process holds that end open, and the loop below would otherwise wait forever.
    close(pipe[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(got));
    close(pipe[0]);
    waitpid(child, nullptr, 0);
    return text;
}

TEST(DisplayStart, ReadsTheInstalledPlatformsOffTheToolkitsRefusal)
{
    const std::string refusal = ToolkitRefusal();
    const QStringList offered = PlatformsOffered(QString::fromStdString(refusal));
    EXPECT_TRUE(offered.contains("xcb") && offered.contains("offscreen") && !offered.contains("no-such-platform"))
        << refusal << "\nread as: " << offered.join(", ").toStdString();
    EXPECT_TRUE(PlatformsOffered("a refusal that lists nothing").isEmpty());
}

TEST(DisplayStart, SaysWhatEachPlatformLackedInOneLine)
{
    const QStringList installed = {"xcb", "wayland", "wayland-egl", "offscreen"};
    const QStringList noWayland = {"xcb", "offscreen"};
    const QStringList unknown;
    struct Case {
        DisplayEnvironment environment;
        QStringList offered;
        // A row with one text leaves the second pointer null, and the loop below skips it.
        const char* said[2]; // parts of the line
    };
    // The same environment can need different words: for wayland on "wayland-8", the installed
    // list expects "cannot open a window on" that display, while the empty list expects only the
    // display to be named.
    const Case cases[] = {
        {{"", "", ""}, installed, {"DISPLAY is not set", "WAYLAND_DISPLAY is not set"}},
        {{"xcb", "", ""}, installed, {"no X display to open a window on: DISPLAY is not set"}},
        {{"xcb", ":5999", ""}, installed, {"cannot open a window on the X display \":5999\""}},
        {{"wayland", "", "wayland-8"}, installed, {"cannot open a window on the Wayland display \"wayland-8\""}},
        {{"wayland", "", "wayland-8"}, unknown, {"the Wayland display \"wayland-8\""}},
        {{"wayland", "", "wayland-7"}, noWayland, {"install the package qt6-wayland"}},
        {{"", ":5999", "wayland-0"}, noWayland, {"\":5999\"", "qt6-wayland"}},
        {{"wayland;xcb", ":5999", "wayland-8"}, installed, {"\"wayland-8\"", "\":5999\""}},
        {{"bogus", ":0", ""}, installed, {"no platform \"bogus\"", "it has xcb, wayland"}},
        {{";:", ":0", ""}, installed, {"QT_QPA_PLATFORM=\";:\" names no platform"}},
    };
    for (const Case& c : cases) {
        const QString line = NoDisplayProblem(c.environment, c.offered);
        const std::string what = (c.environment.platform + " DISPLAY=" + c.environment.display + " WAYLAND_DISPLAY="
                                  + c.environment.waylandDisplay + " offered " + c.offered.join(","))
                                     .toStdString();
        for (const char* part : c.said) {
            if (!part)
                continue;
            EXPECT_TRUE(line.contains(QString::fromUtf8(part))) << what << ": " << line.toStdString();
        }
        EXPECT_FALSE(line.contains('\n')) << what;
    }
    // Where the toolkit does not say what it has, no plugin is called missing.
    EXPECT_FALSE(NoDisplayProblem({"wayland", "", "wayland-8"}, unknown).contains("missing"));
}

} // namespace
