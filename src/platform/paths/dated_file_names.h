// Names of the files the program writes, made from the local time: snapshots by the second,
// temporary selection images by the millisecond.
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

} // namespace Zivi
