/*
 * Builds and deletes the program's working folder beneath the private temporary folder; both
 * functions look that folder up afresh at each call, so neither keeps any state.
 */
#include "shell/application/working_folder.h"

#include <filesystem>

#include "platform/paths/private_temp_folder.h"

namespace Zivi {

QString WorkingFolderPath()
{
    const auto folder = Platform::PrivateTempFolder();
    if (!folder) return {};
    return QString::fromStdString(*folder) + QString::fromLatin1(kWorkingFolderName) + QLatin1Char('/');
}

bool DeleteWorkingFolder()
{
    const auto folder = Platform::PrivateTempFolder();
    // Without the private folder there is nothing to delete, so false is returned.
    if (!folder) return false;
    std::error_code error;
    // remove_all removes links themselves and does not descend through them.
    std::filesystem::remove_all(std::filesystem::path(*folder) / kWorkingFolderName, error);
    return !error;
}

} // namespace Zivi
