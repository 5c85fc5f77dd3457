// The interval-timer dialog: modeless, one at a time, a window of its own owned by the
// main window. Its settings and run live in the host (the preview pane), so they outlast
// the dialog; the dialog shows them, changes them as the user edits, and on each interval
// of a run asks the host for a snapshot.
#pragma once

#include "platform/window/messages.h"
#include "base/status.h"
#include "ui/interfaces/interval_timer_host.h"

namespace Zivi {

// Opens the dialog (template 179) owned by the owner window at the host's stored position
// and stores its handle in the host's state. S_FALSE, and nothing else, when the host's
// dialog is already open. The host must outlive the dialog: call CloseIntervalTimerDialog
// before it goes away.
HRESULT OpenIntervalTimerDialog(HWND owner, IIntervalTimerHost *host);

// Destroys the open dialog without asking, which stops its timer and leaves the run idle
// (elapsed 0) and the host without a dialog handle. Nothing happens when none is open.
void CloseIntervalTimerDialog(IIntervalTimerHost *host);

} // namespace Zivi
