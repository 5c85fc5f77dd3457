// A vertical spin (a pair of arrows) inside a dialog window, found by its control number.
// The up arrow sends the dialog's procedure WM_VSCROLL with SB_LINEUP in the low word of
// the first parameter, the down arrow SB_LINEDOWN; the second parameter is the spin's
// handle (DialogItemId turns it back into the control number). Holding an arrow repeats.
// The spin keeps no value: the dialog decides what a step means.
#pragma once

#include "platform/window/messages.h"

namespace Platform {

inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINEDOWN = 1;

// False when the dialog is not a window or the number is taken.
bool CreateSpinControl(HWND dialog, int id, const RECT &pixels);

// Presses and releases one of the spin's arrows, as a click of the user does. False when
// there is no such spin or it is disabled.
bool ClickSpinArrow(HWND dialog, int id, bool up);

} // namespace Platform
