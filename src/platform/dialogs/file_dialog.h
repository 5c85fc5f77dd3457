// The open and save file dialogs. The filter is given in the program's form
// ("PNG File(*.png)"); the toolkit's own dialog is used (not a desktop portal) so that the
// dialog looks and behaves the same everywhere and can be driven by tests.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

struct FileDialogRequest {
    QString filter;      // "Name(*.a;*.b)"
    QString folder;      // the folder the dialog starts in
    QString fileName;    // the name proposed (save dialog)
    QString defaultSuffix; // added to a typed name without one (save dialog), no dot
};

// Runs modally over owner. True on OK with the chosen path, which then exists (open) or
// whose folder exists (save); false when cancelled.
bool RunOpenFileDialog(HWND owner, const FileDialogRequest &request, QString *path);
bool RunSaveFileDialog(HWND owner, const FileDialogRequest &request, QString *path);

// "Name(*.a;*.b)" in the toolkit's form "Name(*.a *.b)".
QString ToolkitFileFilter(const QString &filter);

} // namespace Platform
