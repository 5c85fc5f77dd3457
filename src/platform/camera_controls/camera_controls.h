// The controls of a camera through its V4L2 device node: brightness, focus, power-line
// frequency, and requests to the camera's UVC extension units. Not thread-safe: the
// camera controls are used from the window thread only.
#pragma once

#include "base/status.h"
#include "platform/camera_controls/extension_unit_descriptors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// A request for a control the camera does not have, or has disabled (ERROR_NOT_FOUND).
inline constexpr HRESULT E_PROP_ID_UNSUPPORTED = MakeStatus(0x80070490u);

enum class CameraControl {
    Brightness, // V4L2_CID_BRIGHTNESS
    FocusAuto, // V4L2_CID_FOCUS_AUTO, 0 or 1
    FocusAbsolute, // V4L2_CID_FOCUS_ABSOLUTE
    PowerLineFrequency, // V4L2_CID_POWER_LINE_FREQUENCY, a menu
};

struct CameraControlRange {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t step = 0;
    std::int32_t defaultValue = 0;
};

// The power-line frequency menu item for the flicker setting: 0 "Disable", 1 "50Hz" and
// 2 "60Hz" are the menu's DISABLED (0), 50HZ (1) and 60HZ (2). Any other value goes to the
// camera unchanged (3 is AUTO in both) and the camera decides.
std::int32_t PowerLineFrequencyMenuValue(int flickerSetting);

class CameraControls {
public:
    // devicePath: the camera's node, e.g. "/dev/video0". sysfsRoot: where the node's USB
    // device is looked up for its extension units ("/sys" on a running system).
    explicit CameraControls(std::string devicePath, std::string sysfsRoot = "/sys");
    ~CameraControls();
    CameraControls(const CameraControls &) = delete;
    CameraControls &operator=(const CameraControls &) = delete;

    // Opens the node for reading and writing (closing what was open before). On failure the
    // status of the system's error and nothing else.
    HRESULT Open();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string &DevicePath() const { return devicePath_; }

    // Every request below fails with E_FAIL and touches nothing when the node is not open,
    // and with E_PROP_ID_UNSUPPORTED, changing nothing, for a control the camera lacks.
    HRESULT QueryControl(CameraControl control, CameraControlRange *range) const;
    HRESULT GetControl(CameraControl control, std::int32_t *value) const;
    // E_ACCESSDENIED for a read-only control. The camera keeps the value to its range.
    HRESULT SetControl(CameraControl control, std::int32_t value);

    // Reads the focus position, sets manual focus at that position, then sets auto focus on
    // or off. Both focus controls are checked first; the first failure ends the sequence.
    HRESULT SetAutoFocus(bool on);
    // The flicker setting (0, 1, 2) as the camera's power-line frequency.
    HRESULT SetPowerLineFrequency(int flickerSetting);

    // One request to an extension unit: the current value of control `property` read into
    // (get) or written from data, size bytes. The unit is the one whose GUID is the property
    // set, found in the camera's USB descriptors; when none matches, `node` is taken as the
    // unit and the log says so.
    HRESULT ExtensionUnitRequest(const PropertySetWords &propertySet, std::uint32_t property,
        std::uint32_t node, void *data, std::uint32_t size, bool get);

private:
    HRESULT Ioctl(unsigned long request, void *argument) const;
    HRESULT QueryPresent(CameraControl control, CameraControlRange *range, bool forWriting) const;
    HRESULT ReadValue(CameraControl control, std::int32_t *value) const;
    HRESULT WriteValue(CameraControl control, std::int32_t value);
    std::optional<std::uint8_t> FindUnit(const PropertySetWords &propertySet);
    void ReadDescriptors();

    std::string devicePath_;
    std::string sysfsRoot_;
    int fd_ = -1;
    // The USB device's descriptors and the number of the node's video-control interface,
    // read at the first extension-unit request after opening.
    std::optional<std::vector<std::uint8_t>> descriptors_;
    int controlInterface_ = -1;
};

} // namespace Platform
