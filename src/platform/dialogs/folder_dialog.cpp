/*
 * Shows the toolkit's directory-only dialog over the owner's top-level window and returns the
 * chosen folder as an absolute path.
 */
#include "platform/dialogs/folder_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/window/native_window.h"

namespace Platform {

bool RunFolderDialog(HWND owner, const QString &startFolder, QString *path)
{
    QFileDialog dialog(owner ? owner->window() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // The folder the user had is where browsing starts, and it is the one selected.
    const QFileInfo start(startFolder);
    // An empty start, or one that is not an existing folder, leaves the dialog at its default
    // folder with nothing selected.
    if (!startFolder.isEmpty() && start.isDir()) {
        // absoluteDir of a folder is its parent, so the dialog opens one level up with the start
        // folder itself selected.
        dialog.setDirectory(start.absoluteDir());
        dialog.selectFile(start.absoluteFilePath());
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    *path = QFileInfo(chosen.front()).absoluteFilePath();
    return true;
}

} // namespace Platform
