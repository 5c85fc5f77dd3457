// The about window: the program's picture, name and product version, and "About.html".
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Zivi {

// The dialog's least size from "AboutProfile.ini" (section "AboutLayoutData", keys
// "AboutDialogWidth" and "AboutDialogHeight"); 500 each when the file or a key is missing.
void ReadAboutLayout(const QString &profilePath, int *width, int *height);

// Runs the modal about window over owner.
void RunAboutWindow(HWND owner);

} // namespace Zivi
