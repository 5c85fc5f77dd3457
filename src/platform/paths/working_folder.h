// The program's working folder inside the private temporary folder: it holds temporary
// files, such as the pictures of cut-out selections, while the program runs and is deleted
// at exit. Each running copy has its own, "QuarvelSoftware/<process id>/", so that a copy
// closing never deletes another's files.
#pragma once

#include <QDateTime>
#include <QString>

namespace Zivi {

inline constexpr const char *kWorkingFolderName = "QuarvelSoftware";
// The longest path the working folder may have, closing "/" included.
inline constexpr int kMaxWorkingFolderPath = 260;

// The folder's path with a closing "/", or an empty text when the private temporary folder
// cannot be had or the path would be longer than kMaxWorkingFolderPath. Not created here.
QString WorkingFolderPath();

// The working folder (created when missing) followed by the selection image name of the
// local time; empty when the folder cannot be had or made.
QString SelectionImagePath(const QDateTime &localTime);

// Deletes this copy's folder with everything in it, then what copies that no longer run left
// in "QuarvelSoftware" (their folders, and anything not in a copy's folder), and
// "QuarvelSoftware" itself once it is empty. Symbolic links inside are removed, never
// followed, so nothing outside the folder is touched. True when this copy's folder is gone.
bool DeleteWorkingFolder();

} // namespace Zivi
