// A progress bar inside a dialog window, found by its control number; it sends nothing.
#pragma once

#include "platform/window/messages.h"

namespace Platform {

// Range 0 to 100 and position 0 at the start. False when the dialog is not a window or the
// number is taken.
bool CreateProgressBar(HWND dialog, int id, const RECT &pixels);
bool SetProgressBarRange(HWND dialog, int id, int minimum, int maximum);
// A position outside the range is held at its nearer end.
bool SetProgressBarPosition(HWND dialog, int id, int position);
// The position; 0 when there is no such bar.
int ProgressBarPosition(HWND dialog, int id);

} // namespace Platform
