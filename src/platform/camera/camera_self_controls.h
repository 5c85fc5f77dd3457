// Controls a camera answers itself, for a camera without a V4L2 device node (the test
// camera): values with a range, kept by the camera object. They take the same controls and
// give the same results as the node's controls (camera_controls.h), so the control code can
// use them when a camera has no node.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/camera_controls/camera_controls.h"

namespace Platform {

class CameraSelfControls {
public:
    struct Control {
        CameraControl control;
        CameraControlRange range;
    };

    // Every control starts at its default value.
    explicit CameraSelfControls(std::vector<Control> controls);

    // E_PROP_ID_UNSUPPORTED, touching nothing, for a control the camera does not have.
    HRESULT QueryControl(CameraControl control, CameraControlRange *range) const;
    HRESULT GetControl(CameraControl control, std::int32_t *value) const;
    // The camera keeps the value to the control's range.
    HRESULT SetControl(CameraControl control, std::int32_t value);

private:
    struct Entry {
        Control control;
        std::int32_t value;
    };
    const Entry *Find(CameraControl control) const;

    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
};

} // namespace Platform
