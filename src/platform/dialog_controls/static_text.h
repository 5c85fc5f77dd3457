// A text (label) inside a dialog window, found by its control number; it sends nothing.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

// False when the dialog is not a window or the number is taken.
bool CreateStaticText(HWND dialog, int id, const RECT &pixels, const QString &text = {});

} // namespace Platform
