// The camera and format the live page starts with, from the stored settings
// "PreviewDeviceName" and "PreviewResolution". The preview pane runs it at start-up and
// again after a device change.
//
// The camera is the first whose friendly name equals the stored name; otherwise the
// camera index stays as given (0 at start-up). When the camera was found by name and a
// resolution is stored, the format whose description equals it becomes current (the last
// of several); otherwise every format of the camera at the index whose description contains
// "1920 x 1080" becomes current in turn. With no match the camera keeps its default format.
#pragma once

#include <QString>

#include <optional>

#include "media/devices/device_interfaces.h"

namespace Zivi {

struct StoredPreviewChoice {
    std::optional<QString> deviceName; // nullopt when the setting could not be read
    std::optional<QString> resolution;
};

StoredPreviewChoice ReadStoredPreviewChoice();

// Returns the camera index (which may name no camera when the list is shorter).
int SelectPreviewDevice(
    IDeviceEnumerator &enumerator, const StoredPreviewChoice &stored, int cameraIndex = 0);

// The same with the stored settings.
int SelectPreviewDevice(IDeviceEnumerator &enumerator, int cameraIndex = 0);

} // namespace Zivi
