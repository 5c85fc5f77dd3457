// The controls of the live camera: through its V4L2 node when it has one, else through the
// camera itself (the test camera). Every request fails with E_FAIL, changing nothing, while
// no camera is attached, and with E_PROP_ID_UNSUPPORTED for a control the camera lacks.
// Used from the window thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/camera/camera_device.h"
#include "platform/camera_controls/camera_controls.h"

namespace Zivi {

class LiveCameraControls {
public:
    LiveCameraControls();
    ~LiveCameraControls();

    // Takes the controls of the camera (opening its node); E_FAIL when it has neither a
    // node that opens nor controls of its own.
    HRESULT Attach(const Platform::CameraDevice &camera);
    void Detach();

    HRESULT QueryControl(
        Platform::CameraControl control, Platform::CameraControlRange *range) const;
    HRESULT GetControl(Platform::CameraControl control, std::int32_t *value) const;
    HRESULT SetControl(Platform::CameraControl control, std::int32_t value);
    HRESULT SetAutoFocus(bool on);
    HRESULT SetPowerLineFrequency(int flickerSetting);
    HRESULT ExtensionUnitRequest(const Platform::PropertySetWords &propertySet,
        std::uint32_t property, std::uint32_t node, void *data, std::uint32_t size, bool get);

private:
    std::unique_ptr<Platform::CameraControls> node_;
    std::shared_ptr<Platform::CameraSelfControls> self_;
};

} // namespace Zivi
