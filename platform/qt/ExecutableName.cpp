/*
 * Gives the running program's own file name: the last path component of /proc/self/exe, or empty
 * if that cannot be read.
 */
#include "ExecutableName.h"

#include <QFile>

#include <unistd.h>

#include <climits>

std::string ExecutableFileName()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0)
        return {};
    const QByteArray bytes(path, length);
    return QFile::decodeName(bytes.mid(bytes.lastIndexOf('/') + 1)).toStdString();
}
