// The notifications a draw device posts to its window: WM_COMMAND with low word 144, the code
// in the high word and a value in the second parameter.
#pragma once

#include "platform/window/messages.h"
#include "base/status_notice.h" // the notice record and its code, kNotifyStatusNotice (6)

namespace Zivi {

inline constexpr WORD kStateNotification = 144;

enum DeviceNotification : WORD {
    kNotifyUndoPossible = 0,
    kNotifyRedoPossible = 1,
    kNotifyDuplicatePossible = 2,
    kNotifyCutOutPossible = 3,
};

// Posts the notification; nothing happens without a window.
void PostDeviceNotification(HWND window, WORD code, LPARAM value);

} // namespace Zivi
