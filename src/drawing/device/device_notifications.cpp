/*
 * Posts a device notification as WM_COMMAND, packing low word 144 and the code together.
 */
#include "drawing/device/device_notifications.h"

#include "platform/window/window_api.h"

namespace Zivi {

void PostDeviceNotification(HWND window, WORD code, LPARAM value)
{
    if (!window) return;
    Platform::PostMessage(window, WM_COMMAND, MAKEWPARAM(kStateNotification, code), value);
}

} // namespace Zivi
