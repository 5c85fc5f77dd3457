#include "platform/paths/working_folder.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <signal.h>
#include <string>
#include <unistd.h>

#include "base/private_folder.h"
#include "platform/paths/dated_file_names.h"

namespace Zivi {
namespace {

    // Whether an entry of "QuarvelSoftware" is the folder of a copy that still runs: its
    // name is the process id of a live process.
    bool BelongsToARunningCopy(const std::string &name)
    {
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return false;
        return kill(pid, 0) == 0 || errno == EPERM;
    }

} // namespace

QString WorkingFolderPath()
{
    const auto folder = PrivateTempFolder();
    if (!folder) return {};
    const QString path = QString::fromStdString(*folder) + QString::fromLatin1(kWorkingFolderName)
        + QLatin1Char('/') + QString::number(getpid()) + QLatin1Char('/');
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
    const std::filesystem::path shared = std::filesystem::path(*folder) / kWorkingFolderName;
    std::error_code error;
    // remove_all removes links themselves and does not descend through them.
    std::filesystem::remove_all(shared / std::to_string(getpid()), error);
    const bool ownGone = !error;

    std::error_code listing;
    for (std::filesystem::directory_iterator entry(shared, listing), end; !listing && entry != end;
         entry.increment(listing)) {
        if (BelongsToARunningCopy(entry->path().filename().string())) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry->path(), ignored);
    }
    std::error_code ignored;
    std::filesystem::remove(shared, ignored); // only when empty
    return ownGone;
}

} // namespace Zivi
