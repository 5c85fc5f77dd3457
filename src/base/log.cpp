#include "base/log.h"

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/private_folder.h"

namespace Zivi {

namespace {

    int OpenLog(const std::string &path)
    {
        return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    }

    // Moves a full log aside to "<name>.1", replacing the older one. The size is looked at again
    // under the lock: a thread that saw the same full log a moment before finds the fresh one and
    // leaves it, so a rotated log is never pushed out by a second rotation.
    void MoveFullLogAside(const std::string &path)
    {
        static std::mutex lock;
        std::lock_guard guard(lock);
        struct stat info { };
        if (lstat(path.c_str(), &info) != 0 || info.st_size < kLogFileCap) return;
        std::rename(path.c_str(), (path + kOldLogSuffix).c_str());
    }

} // namespace

void WriteLog(const char *format, ...)
{
    char line[kLogLineCapacity + 1];
    va_list args;
    va_start(args, format);
    const int wanted = std::vsnprintf(line, kLogLineCapacity, format, args);
    va_end(args);
    if (wanted < 0) return;
    std::size_t length = static_cast<std::size_t>(wanted);
    if (length > kLogLineCapacity - 1) length = kLogLineCapacity - 1;
    line[length++] = '\n';

    const auto folder = Zivi::PrivateTempFolder();
    if (!folder) return;
    const std::string path = *folder + kLogFileName;
    int fd = OpenLog(path);
    if (fd < 0) return;
    struct stat info { };
    if (fstat(fd, &info) == 0 && info.st_size >= kLogFileCap) {
        close(fd);
        MoveFullLogAside(path);
        fd = OpenLog(path);
        if (fd < 0) return;
    }
    // One write with O_APPEND: the line lands whole after whatever other writers appended.
    [[maybe_unused]] const ssize_t written = write(fd, line, length);
    close(fd);
}

} // namespace Zivi
