// A group frame with a title inside a dialog window, found by its control number; it sends
// nothing. The controls it frames are the dialog's own, made after it so they lie on top.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

// False when the dialog is not a window or the number is taken.
bool CreateGroupBox(HWND dialog, int id, const RECT &pixels, const QString &title = {});

} // namespace Platform
