// Running one of the program's dialog windows modally: the owner and the rest of the
// program take no input while the dialog is open, and the caller waits in a nested message
// loop until the dialog is ended.
#pragma once

#include "platform/window/messages.h"

namespace Platform {

// Shows the dialog modally and runs the loop until EndDialog is called for it or the window
// is destroyed; the window is then destroyed. Escape presses the dialog's button 2, the one
// that cancels. The result given to EndDialog, 0 when the
// window went without one, -1 when the dialog is not a window.
int RunModalDialog(HWND dialog);

// Ends the modal loop of the dialog with the result. The window goes when the loop returns.
// False when the dialog is not a window running modally.
bool EndDialog(HWND dialog, int result);

} // namespace Platform
