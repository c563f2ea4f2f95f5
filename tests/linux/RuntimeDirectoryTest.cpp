// The runtime directory the program names for the toolkit where none is set: only
// the one the system keeps for the user, and only while it is private to the user.
#include "ToolkitEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(SystemRuntimeDirectory, OnlyTheUsersOwnPrivateOne)
{
    struct Case {
        const char* what;
        mode_t made; // S_IFDIR or S_IFREG, 0 for nothing there
        mode_t mode;
        bool taken;
    };
    const Case cases[] = {
        {"private to the user", S_IFDIR, 0700, true},
        {"readable by others", S_IFDIR, 0755, false},
        {"writable by the group", S_IFDIR, 0770, false},
        {"a file", S_IFREG, 0700, false},
        {"not there", 0, 0, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QByteArray kept = QFile::encodeName(root.path()) + '/' + QByteArray::number(geteuid());
        const int made = c.made == S_IFDIR   ? mkdir(kept.constData(), c.mode)
                         : c.made == S_IFREG ? mknod(kept.constData(), S_IFREG | c.mode, 0)
                                             : 0;
        // chmod as well: the process's umask may have taken bits off.
        ASSERT_TRUE(made == 0 && (!c.made || chmod(kept.constData(), c.mode) == 0)) << c.what;
        EXPECT_EQ(SystemRuntimeDirectory(QFile::encodeName(root.path())).toStdString(),
                  c.taken ? kept.toStdString() : "")
            << c.what;
    }
}

} // namespace
