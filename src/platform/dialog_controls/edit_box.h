// A one-line edit inside a dialog window, found by its control number. When the user changes
// its text, the dialog's procedure gets WM_COMMAND with the control number in the low word,
// EN_CHANGE in the high word and the edit's handle in the second parameter. Text set by the
// program (SetDialogItemText) sends nothing, so a handler that writes back a corrected
// value is not called again for its own write.
#pragma once

#include "platform/window/messages.h"

namespace Platform {

inline constexpr WORD EN_CHANGE = 0x0300;

// digitsOnly: the edit refuses every character but 0 to 9. False when the dialog is not a
// window or the number is taken.
bool CreateEditBox(HWND dialog, int id, const RECT &pixels, bool digitsOnly);

} // namespace Platform
