#include "base/log.h"

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "base/private_folder.h"

namespace Zivi {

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
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    // One write with O_APPEND: the line lands whole after whatever other writers appended.
    [[maybe_unused]] const ssize_t written = write(fd, line, length);
    close(fd);
}

} // namespace Zivi
