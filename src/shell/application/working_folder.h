// The program's working folder "QuarvelSoftware" inside the private temporary folder: it
// holds temporary files while the program runs and is deleted at exit.
#pragma once

#include <QString>

namespace Zivi {

inline constexpr const char *kWorkingFolderName = "QuarvelSoftware";

// The folder's path with a closing "/", or an empty text when the private temporary folder
// cannot be had. The folder is not created.
QString WorkingFolderPath();

// Deletes the folder with everything in it. Symbolic links inside are removed, never
// followed, so nothing outside the folder is touched. True when nothing is left.
bool DeleteWorkingFolder();

} // namespace Zivi
