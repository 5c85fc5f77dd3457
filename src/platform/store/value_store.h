// The typed per-user key-value file that stands in for one registry key of the current
// user. Every write is a locked read-modify-write that replaces the file atomically
// (temporary file, fsync, rename, fsync of the folder), so a crash or power loss leaves the
// old file or the new one, and writers in other threads or processes lose nothing.
// Reads take no lock: they always see one whole file.
#pragma once

#include "platform/store/store_value.h"

#include <QString>
#include <QStringView>

namespace Platform {

enum class StoreStatus {
    Ok,
    NotFound, // no such value, or its line is damaged, or no file yet
    AccessDenied, // the file or its folder may not be read or written
    IoError, // any other failure of the file system (full disk, not a file, ...)
};

// The file for a key path such as "Software\Docuvio Pro": $XDG_CONFIG_HOME (default
// ~/.config) / the key's components after a leading "Software" / "settings.conf".
// Components are made safe as folder names ("/" and leading dots become "_").
QString UserStoreFile(QStringView keyPath);

class ValueStore {
public:
    explicit ValueStore(QString filePath)
        : m_filePath(std::move(filePath))
    {
    }

    const QString &FilePath() const { return m_filePath; }

    // Reads one value; `value` is changed only on success.
    StoreStatus Read(QStringView name, StoreValue *value) const;

    // Sets one value, keeping every other value that could still be read. A damaged
    // or foreign file is first kept beside the store as "<file>.damaged". A value that
    // would make the file too large to read back (4 MiB) is refused with IoError.
    // When the file is a symbolic link (or a chain of them) the file at its end is replaced
    // in its own folder and the link stays; a dangling link, or one to anything but a file,
    // is refused with IoError. A file without write rights in its mode is refused with
    // AccessDenied and left as it is, also for root. The first failure of each kind is
    // logged, once until a write succeeds again.
    StoreStatus Write(QStringView name, const StoreValue &value) const;

private:
    QString m_filePath;
};

} // namespace Platform
