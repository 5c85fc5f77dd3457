// What the settings dialog reads and writes in the preview pane: the choices that outlast
// the dialog, the camera and microphone lists it shows, and the lock it holds while it
// fills its lists.
#pragma once

#include <QString>

#include <cstdint>
#include <mutex>

#include "platform/window/messages.h"

namespace Zivi {

struct IDeviceEnumerator;
class AudioEnumerator;

// Sent to the open settings dialog after a camera or a microphone came or went: the
// application's first free message number plus 2.
inline constexpr UINT kMessageDevicesChanged = 0x8002;

struct SettingsDialogState {
    std::uint32_t videoQuality = 0; // 0 high, 1 medium, 2 low
    std::uint32_t videoFlicker = 0; // 0 disable, 1 50 Hz, 2 60 Hz
    int languageIndex = 0; // among the language entries with a name
    int videoDevice = 0; // the selected camera's index in the camera list
    int audioDevice = 0; // the selected microphone's index in the microphone list
    QString recordFolder;
    HWND dialog = nullptr; // the open dialog, while it is open
    std::mutex fillLock; // held while the dialog fills its lists
};

class ISettingsDialogHost {
public:
    virtual SettingsDialogState &SettingsState() = 0;
    // The lists the dialog shows; either may be null (nothing to list).
    virtual IDeviceEnumerator *CameraList() = 0;
    virtual AudioEnumerator *MicrophoneList() = 0;

protected:
    ~ISettingsDialogHost() = default;
};

} // namespace Zivi
