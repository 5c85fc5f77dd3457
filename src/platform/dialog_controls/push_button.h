// A push button inside a dialog window, found by its control number. A click sends the
// dialog's procedure WM_COMMAND with the control number in the low word, BN_CLICKED in the
// high word and the button's handle in the second parameter.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

inline constexpr WORD BN_CLICKED = 0;

// False when the dialog is not a window or the number is taken.
bool CreatePushButton(HWND dialog, int id, const RECT &pixels, const QString &text = {});

} // namespace Platform
