// Reading a small file in one piece.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Platform {

// The bytes of a regular file; nullopt when it is missing, unreadable, not a regular
// file or larger than maxBytes.
std::optional<QByteArray> ReadWholeFile(const QString &path, qsizetype maxBytes);

} // namespace Platform
