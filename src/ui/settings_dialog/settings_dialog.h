// The settings dialog: modal, owned by the preview pane, working directly on the pane's
// choices (ISettingsDialogHost). Quality, flicker, language and a folder picked with
// "Choose" are saved as they are chosen; "Start Preview" saves the folder, the camera with
// its format and frame rate, and the microphone with its format, and the pane then opens
// the camera with them.
#pragma once

#include "shell/framework/window_interfaces.h"
#include "ui/interfaces/settings_dialog_host.h"

namespace Zivi {

// The dialog's results.
inline constexpr int kSettingsClosed = 0; // the window's close request
inline constexpr int kSettingsStartPreview = 1;
inline constexpr int kSettingsClose = 2;

// Runs the dialog (template 107) modally over the owner window; the host's dialog handle is
// set while it is open. The result above, or -1 when the dialog could not be made.
int RunSettingsDialog(WindowApiHelpers::IWindow *owner, ISettingsDialogHost *host);

// Ends the host's open dialog, if any, as its window's close request does (result 0); the
// host's dialog handle is cleared. For a host that is going away.
void EndSettingsDialog(ISettingsDialogHost *host);

// Tells the host's open dialog, if any, that a camera or a microphone came or went: it
// fills all its lists again (kMessageDevicesChanged).
void NotifySettingsDialogOfDevices(ISettingsDialogHost *host);

} // namespace Zivi
