/*
 * Thin wrappers over POSIX stat and mkdir, which pass paths in the file system's encoding.
 */
#include "platform/filesystem/folder.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace Platform {

qsizetype PathLimit()
{
    // PATH_MAX counts the terminating zero, hence the minus one.
    return PATH_MAX - 1;
}

bool IsFolder(QStringView path)
{
    struct stat info { };
    return !path.isEmpty() && ::stat(QFile::encodeName(path.toString()).constData(), &info) == 0
        && S_ISDIR(info.st_mode);
}

bool CreateFolder(QStringView path)
{
    if (path.isEmpty()) return false;
    // Permission bits 0777 are reduced by the process umask.
    if (::mkdir(QFile::encodeName(path.toString()).constData(), 0777) == 0) return true;
    // A mkdir failure with EEXIST counts as success only when the existing entry is a folder, not
    // a file of that name.
    return errno == EEXIST && IsFolder(path);
}

} // namespace Platform
