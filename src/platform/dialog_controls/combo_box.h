// A drop-down list inside a dialog window, found by its control number. When the user picks
// a different entry, the dialog's procedure gets WM_COMMAND with the control number in the
// low word and CBN_SELCHANGE in the high word; changes made through these functions send
// nothing.
#pragma once

#include <QString>

#include "platform/window/messages.h"

namespace Platform {

inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr int CB_ERR = -1;

// False when the dialog is not a window or the number is taken.
bool CreateComboBox(HWND dialog, int id, const RECT &pixels);
// The new entry's index, or CB_ERR.
int ComboBoxAddString(HWND dialog, int id, const QString &text);
// Removes every entry, leaving no selection.
bool ComboBoxResetContent(HWND dialog, int id);
bool ComboBoxSetCurSel(HWND dialog, int id, int index);
// The selected index, or CB_ERR when none is selected or there is no such list.
int ComboBoxGetCurSel(HWND dialog, int id);
int ComboBoxGetCount(HWND dialog, int id);
// Places the list in its dialog (pixels); the toolkit's list keeps its own closed height.
bool ComboBoxSetRect(HWND dialog, int id, const RECT &pixels);
// The height of the closed list in pixels; 0 when there is no such list.
int ComboBoxHeight(HWND dialog, int id);
QString ComboBoxGetText(HWND dialog, int id, int index);

} // namespace Platform
