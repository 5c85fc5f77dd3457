#include "platform/paths/working_folder.h"

#include <filesystem>

#include "base/private_folder.h"
#include "platform/paths/dated_file_names.h"

namespace Zivi {

QString WorkingFolderPath()
{
    const auto folder = PrivateTempFolder();
    if (!folder) return {};
    const QString path = QString::fromStdString(*folder) + QString::fromLatin1(kWorkingFolderName) + QLatin1Char('/');
    if (path.size() > kMaxWorkingFolderPath) return {};
    return path;
}

QString SelectionImagePath(const QDateTime &localTime)
{
    const QString folder = WorkingFolderPath();
    if (folder.isEmpty() || !MakeFolders(folder.toStdString(), 0700)) return {};
    return folder + SelectionImageFileName(localTime);
}

bool DeleteWorkingFolder()
{
    const auto folder = PrivateTempFolder();
    if (!folder) return false;
    std::error_code error;
    // remove_all removes links themselves and does not descend through them.
    std::filesystem::remove_all(std::filesystem::path(*folder) / kWorkingFolderName, error);
    return !error;
}

} // namespace Zivi
