/*
 * Finds and prepares the per-user private folder. The state home comes from XDG_STATE_HOME when it
 * is absolute, otherwise from HOME or the password entry plus "/.local/state". MakeFolders builds
 * the state home and its parents, then PrivateTempFolder creates the program's folder inside it
 * and checks it with lstat. Any failure gives nullopt, and WriteLog then drops its line.
 */
#include "base/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zivi {

namespace {

std::string HomeFolder()
{
    if (const char *home = std::getenv("HOME"); home && *home) return home;
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

std::string StateHome()
{
    // A relative XDG_STATE_HOME is ignored, not used.
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return state;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/state";
}

} // namespace

bool MakeFolders(const std::string &path, unsigned mode)
{
    if (path.empty()) return false;
    // Starts at index 1 so a leading "/" makes no empty level. For "/a/b", "/a" gets 0755 and only
    // "/a/b" gets mode.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        if (!level.empty() && mkdir(level.c_str(), slash == std::string::npos ? mode : 0755) != 0
            && errno != EEXIST)
            return false;
        if (slash == std::string::npos || slash + 1 == path.size()) break;
    }
    // EEXIST also hides a plain file, so the end result is checked as a folder.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> PrivateTempFolder()
{
    const std::string state = StateHome();
    if (state.empty()) return std::nullopt;
    const std::string folder = state + "/docuvio-pro";
    if (!MakeFolders(state, 0700)) return std::nullopt;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;

    struct stat info {};
    // lstat refuses a symbolic link here instead of following it.
    if (lstat(folder.c_str(), &info) != 0) return std::nullopt;
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return std::nullopt;
    // Only the group and other bits are looked at.
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return std::nullopt;
    return folder + "/";
}

} // namespace Zivi
