/*
 * Finds the program's folder by reading the /proc/self/exe link.
 */
#include "platform/filesystem/program_folder.h"

#include <QFile>

#include <climits>
#include <unistd.h>

namespace Platform {

QString ProgramFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminating zero. A result that fills the whole buffer may have been cut,
    // so it is refused.
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof buffer)) return {};
    const QString program = QFile::decodeName(QByteArray(buffer, length));
    const qsizetype slash = program.lastIndexOf(QLatin1Char('/'));
    // The slash is kept: "/opt/app/bin/app" gives "/opt/app/bin/".
    return slash < 0 ? QString() : program.first(slash + 1);
}

} // namespace Platform
