// The folder browser: the toolkit's own folder dialog (not a desktop portal), so that it
// looks and behaves the same everywhere and can be driven by tests.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

// Runs modally over owner, starting at startFolder (which the dialog shows selected). True
// on OK with the chosen folder's absolute path; false, and the path untouched, when
// cancelled.
bool RunFolderDialog(HWND owner, const QString &startFolder, QString *path);

} // namespace Platform
