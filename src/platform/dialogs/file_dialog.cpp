/*
 * Runs the toolkit's own open or save dialog over the owner's top-level window and hands back one
 * absolute path. Both public functions go through one shared routine. The open and save cases
 * differ only in accept mode and file mode, and the save case also sets a default suffix and a
 * proposed name. The filter is turned from the program's semicolon form into the toolkit's form
 * first.
 */
#include "platform/dialogs/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/window/native_window.h"

namespace Platform {

namespace {

bool RunFileDialog(HWND owner, const FileDialogRequest &request, bool save, QString *path)
{
    QFileDialog dialog(owner ? owner->window() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(ToolkitFileFilter(request.filter));
    dialog.setDirectory(request.folder);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        // An empty proposed name leaves the name field as the dialog starts it.
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    const QFileInfo info(chosen.front());
    // Open needs an existing regular file, while save only needs the chosen name's folder to
    // exist, so a new file name passes.
    if (save ? !info.absoluteDir().exists() : !info.isFile()) return false;
    *path = info.absoluteFilePath();
    return true;
}

} // namespace

QString ToolkitFileFilter(const QString &filter)
{
    QString result = filter;
    // Every semicolon becomes a space, so "PNG File(*.png;*.jpg)" becomes "PNG File(*.png *.jpg)";
    // a semicolon in the name part is replaced too.
    result.replace(u';', u' ');
    return result;
}

bool RunOpenFileDialog(HWND owner, const FileDialogRequest &request, QString *path)
{
    return RunFileDialog(owner, request, false, path);
}

bool RunSaveFileDialog(HWND owner, const FileDialogRequest &request, QString *path)
{
    return RunFileDialog(owner, request, true, path);
}

} // namespace Platform
