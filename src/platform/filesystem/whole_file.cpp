/*
 * Reads a regular file wholly into memory, refusing it when it is above a size limit or when the
 * read fails.
 */
#include "platform/filesystem/whole_file.h"

#include <QFile>
#include <QFileInfo>

namespace Platform {

std::optional<QByteArray> ReadWholeFile(const QString &path, qsizetype maxBytes)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    if (file.size() > maxBytes) return std::nullopt;
    // Reading one byte past the limit catches a file that grew after the size check.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

} // namespace Platform
