/*
 * Builds fixed-width file names from the local date and time with QString::asprintf, and joins a
 * folder to a snapshot name.
 */
#include "platform/paths/dated_file_names.h"

namespace Zivi {

QString SnapshotFileName(const QDateTime &localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    return QString::asprintf("%d-%02d-%02d-%02d%02d%02d.jpg", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second());
}

QString SnapshotPath(const QString &folder, const QDateTime &localTime)
{
    // An empty folder also gets the separator, so the path then starts at "/".
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return folder + separator + SnapshotFileName(localTime);
}

QString SelectionImageFileName(const QDateTime &localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    // %03d keeps the milliseconds three digits wide: 7 ms gives "007".
    return QString::asprintf("%d-%02d-%02d-%02d%02d%02d%03d.png", date.year(), date.month(), date.day(),
                             time.hour(), time.minute(), time.second(), time.msec());
}

} // namespace Zivi
