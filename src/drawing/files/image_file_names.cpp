/*
 * Builds the names and full paths of the image files a draw device writes, from a local time.
 * Snapshot names end in seconds and use `.jpg`. Selection-image names add zero-padded milliseconds
 * and use `.png`, and they are placed in a working folder under the private temporary folder.
 */
#include "drawing/files/image_file_names.h"

#include "platform/paths/private_temp_folder.h"
#include "shell/application/working_folder.h"

namespace Zivi {

namespace {
constexpr int kMaxPathLength = 260;
} // namespace

QString SnapshotFileName(const QDateTime &localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    return QString::asprintf("%d-%02d-%02d-%02d%02d%02d.jpg", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second());
}

QString SnapshotPath(const QString &folder, const QDateTime &localTime)
{
    // An empty folder does not end with "/", so it yields "/" followed by the name.
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return folder + separator + SnapshotFileName(localTime);
}

QString SelectionImageFileName(const QDateTime &localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    // `%03d` pads the milliseconds, so 7 ms becomes "007" and names sort in time order within a
    // second.
    return QString::asprintf("%d-%02d-%02d-%02d%02d%02d%03d.png", date.year(), date.month(), date.day(),
                             time.hour(), time.minute(), time.second(), time.msec());
}

QString SelectionImagePath(const QDateTime &localTime)
{
    // The working folder's name only: the application object deletes the folder at exit.
    const auto temp = Platform::PrivateTempFolder();
    // With no private temporary folder the result is empty, as it is for the two checks below, so
    // callers must test for an empty path.
    if (!temp) return {};
    const QString folder = QString::fromStdString(*temp) + QLatin1String(kWorkingFolderName) + QLatin1Char('/');
    // Only the folder's length is compared with the limit; the file name is appended afterwards.
    if (folder.size() > kMaxPathLength) return {};
    if (!Platform::MakeFolders(folder.toStdString(), 0700)) return {};
    return folder + SelectionImageFileName(localTime);
}

} // namespace Zivi
