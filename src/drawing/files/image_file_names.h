// Names of the image files a draw device writes: snapshots by the second, temporary
// selection images by the millisecond.
#pragma once

#include <QDateTime>
#include <QString>

namespace Zivi {

// "2026-03-09-081502.jpg": year, month, day, hour, minute, second of the local time.
QString SnapshotFileName(const QDateTime &localTime);

// The folder followed by the snapshot name; a "/" is put between unless the folder ends
// with one.
QString SnapshotPath(const QString &folder, const QDateTime &localTime);

// "2026-03-09-081502123.png", with the milliseconds.
QString SelectionImageFileName(const QDateTime &localTime);

// The working folder (created when missing) followed by the selection image name; empty
// when there is no private temporary folder or the path would exceed 260 characters.
QString SelectionImagePath(const QDateTime &localTime);

} // namespace Zivi
