// Display-state and login-session notifications from the desktop, delivered to a window as
// WM_POWERBROADCAST (console display state) and WM_WTSSESSION_CHANGE messages. Best effort:
// without a message bus nothing is delivered and nothing fails.
#pragma once

#include "platform/window/messages.h"

namespace Platform {

using HPOWERNOTIFY = void *;

// Screen saver active -> display state 0 (off); inactive -> 1 (on).
HPOWERNOTIFY RegisterDisplayStateNotification(HWND hwnd);
// Lock (7) and unlock (8) of any login session.
bool RegisterSessionNotification(HWND hwnd);

} // namespace Platform
