/*
 * Drives a camera's controls through ioctl calls on its V4L2 node, and sends raw requests to its
 * UVC extension units. Open gets the descriptor that every request needs. Each public request
 * checks that it is open, then goes through QueryPresent, which reports a missing or disabled
 * control as E_PROP_ID_UNSUPPORTED, before ReadValue or WriteValue. Extension-unit requests look
 * up the unit whose GUID is the property set in USB descriptors read from sysfs, cached in
 * descriptors_ until Close.
 */
#include "platform/camera_controls/camera_controls.h"

#include "base/log.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

    std::uint32_t ControlId(CameraControl control)
    {
        // A value outside the four enumerators falls through the switch and gets id 0.
        switch (control) {
        case CameraControl::Brightness:
            return V4L2_CID_BRIGHTNESS;
        case CameraControl::FocusAuto:
            return V4L2_CID_FOCUS_AUTO;
        case CameraControl::FocusAbsolute:
            return V4L2_CID_FOCUS_ABSOLUTE;
        case CameraControl::PowerLineFrequency:
            return V4L2_CID_POWER_LINE_FREQUENCY;
        }
        return 0;
    }

    std::vector<std::uint8_t> ReadFileBytes(const std::string &path)
    {
        // A missing or unreadable file gives an empty vector, in which FindExtensionUnit finds
        // nothing.
        std::ifstream file(path, std::ios::binary);
        if (!file) return {};
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    // The last part of the node's real path: its name under /sys/class/video4linux.
    std::string NodeName(const std::string &devicePath)
    {
        std::string path = devicePath;
        // realpath resolves a symbolic link to the node it names, so the link's target supplies
        // the sysfs name; when it fails the path is used as given.
        if (char *real = realpath(devicePath.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
        // "/dev/video2" gives "video2"; a path with no slash is returned whole.
        const auto slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

} // namespace

std::int32_t PowerLineFrequencyMenuValue(int flickerSetting)
{
    switch (flickerSetting) {
    case 0:
        return V4L2_CID_POWER_LINE_FREQUENCY_DISABLED;
    case 1:
        return V4L2_CID_POWER_LINE_FREQUENCY_50HZ;
    case 2:
        return V4L2_CID_POWER_LINE_FREQUENCY_60HZ;
    default:
        return flickerSetting;
    }
}

CameraControls::CameraControls(std::string devicePath, std::string sysfsRoot)
    : devicePath_(std::move(devicePath))
    , sysfsRoot_(std::move(sysfsRoot))
{
}

CameraControls::~CameraControls()
{
    Close();
}

HRESULT CameraControls::Open()
{
    // Closing first means a second Open neither leaks the earlier descriptor nor keeps descriptors
    // read for it.
    Close();
    const int fd = ::open(devicePath_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return HresultFromPlatformError(errno);
    fd_ = fd;
    return S_OK;
}

void CameraControls::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Resetting to no value makes the next extension-unit request read sysfs again.
    descriptors_.reset();
    controlInterface_ = -1;
}

HRESULT CameraControls::Ioctl(unsigned long request, void *argument) const
{
    int result;
    // A call interrupted by a signal (EINTR) is repeated; any other failure becomes the status of
    // its errno.
    do {
        result = ::ioctl(fd_, request, argument);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? HresultFromPlatformError(errno) : S_OK;
}

HRESULT CameraControls::QueryPresent(
    CameraControl control, CameraControlRange *range, bool forWriting) const
{
    v4l2_queryctrl query {};
    query.id = ControlId(control);
    const HRESULT hr = Ioctl(VIDIOC_QUERYCTRL, &query);
    // V4L2 answers EINVAL for a control id the driver does not know, so that failure is reported
    // as a missing control; other errors pass through unchanged.
    if (hr == HresultFromPlatformError(EINVAL)) return E_PROP_ID_UNSUPPORTED;
    if (FAILED(hr)) return hr;
    if (query.flags & V4L2_CTRL_FLAG_DISABLED) return E_PROP_ID_UNSUPPORTED;
    if (forWriting && (query.flags & V4L2_CTRL_FLAG_READ_ONLY)) return E_ACCESSDENIED;
    // The range is filled only after every check passes, so on failure the caller's structure is
    // untouched.
    if (range) *range = { query.minimum, query.maximum, query.step, query.default_value };
    return S_OK;
}

HRESULT CameraControls::ReadValue(CameraControl control, std::int32_t *value) const
{
    v4l2_control request {};
    request.id = ControlId(control);
    const HRESULT hr = Ioctl(VIDIOC_G_CTRL, &request);
    if (hr == HresultFromPlatformError(EINVAL)) return E_PROP_ID_UNSUPPORTED;
    if (SUCCEEDED(hr)) *value = request.value;
    return hr;
}

HRESULT CameraControls::WriteValue(CameraControl control, std::int32_t value)
{
    v4l2_control request {};
    request.id = ControlId(control);
    request.value = value;
    return Ioctl(VIDIOC_S_CTRL, &request);
}

HRESULT CameraControls::QueryControl(CameraControl control, CameraControlRange *range) const
{
    if (!range) return E_POINTER;
    if (!IsOpen()) return E_FAIL;
    return QueryPresent(control, range, false);
}

HRESULT CameraControls::GetControl(CameraControl control, std::int32_t *value) const
{
    if (!value) return E_POINTER;
    if (!IsOpen()) return E_FAIL;
    return ReadValue(control, value);
}

HRESULT CameraControls::SetControl(CameraControl control, std::int32_t value)
{
    if (!IsOpen()) return E_FAIL;
    // Presence and writability are checked first, so a missing control gives E_PROP_ID_UNSUPPORTED
    // and a read-only one E_ACCESSDENIED without any write.
    const HRESULT hr = QueryPresent(control, nullptr, true);
    return FAILED(hr) ? hr : WriteValue(control, value);
}

HRESULT CameraControls::SetAutoFocus(bool on)
{
    if (!IsOpen()) return E_FAIL;
    // Both focus controls must be present and writable before anything is written, so a camera
    // lacking either is left as it was.
    HRESULT hr = QueryPresent(CameraControl::FocusAbsolute, nullptr, true);
    if (SUCCEEDED(hr)) hr = QueryPresent(CameraControl::FocusAuto, nullptr, true);
    std::int32_t focus = 0;
    if (SUCCEEDED(hr)) hr = ReadValue(CameraControl::FocusAbsolute, &focus);
    // Manual at the current position first, then the requested mode.
    if (SUCCEEDED(hr)) hr = WriteValue(CameraControl::FocusAuto, 0);
    // A failure after the first write ends the sequence with the camera left in manual focus.
    if (SUCCEEDED(hr)) hr = WriteValue(CameraControl::FocusAbsolute, focus);
    if (SUCCEEDED(hr)) hr = WriteValue(CameraControl::FocusAuto, on ? 1 : 0);
    return hr;
}

HRESULT CameraControls::SetPowerLineFrequency(int flickerSetting)
{
    return SetControl(
        CameraControl::PowerLineFrequency, PowerLineFrequencyMenuValue(flickerSetting));
}

void CameraControls::ReadDescriptors()
{
    // /sys/class/video4linux/videoN/device is the node's video-control interface; its parent
    // the USB device, whose "descriptors" file holds all its configurations.
    const std::string device
        = sysfsRoot_ + "/class/video4linux/" + NodeName(devicePath_) + "/device";
    // descriptors_ holds a vector even when the file is missing, so it is not read again until
    // Close.
    descriptors_ = ReadFileBytes(device + "/../descriptors");
    controlInterface_ = -1;
    // sysfs writes bInterfaceNumber in hexadecimal, e.g. "0a" for interface 10.
    std::ifstream number(device + "/bInterfaceNumber");
    std::string text;
    if (number >> text) {
        char *end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 16);
        // Only text that is wholly a hex number in 0..255 is taken; anything else leaves -1, and
        // FindExtensionUnit then searches every video-control interface.
        if (end != text.c_str() && *end == '\0' && value >= 0 && value <= 0xFF)
            controlInterface_ = static_cast<int>(value);
    }
}

std::optional<std::uint8_t> CameraControls::FindUnit(const PropertySetWords &propertySet)
{
    if (!descriptors_) ReadDescriptors();
    return FindExtensionUnit(*descriptors_, ExtensionUnitGuidBytes(propertySet), controlInterface_);
}

HRESULT CameraControls::ExtensionUnitRequest(const PropertySetWords &propertySet,
    std::uint32_t property, std::uint32_t node, void *data, std::uint32_t size, bool get)
{
    if (!IsOpen()) return E_FAIL;
    // Null data is allowed only with size 0.
    if (!data && size != 0) return E_POINTER;
    // The UVC selector is one byte and the size field 16 bits, so larger values are refused before
    // the casts below could cut them.
    if (property > 0xFF || size > 0xFFFF) return E_INVALIDARG;

    std::optional<std::uint8_t> unit = FindUnit(propertySet);
    if (!unit) {
        Zivi::WriteLog("ExtensionUnit: no unit %s on %s, node %u used",
            GuidToString(GuidFromPropertySet(propertySet)).c_str(), devicePath_.c_str(), node);
        // The fallback must also fit the one-byte unit id: node 3 becomes unit 3, node 256 is
        // refused.
        if (node > 0xFF) return E_INVALIDARG;
        unit = static_cast<std::uint8_t>(node);
    }

    uvc_xu_control_query query {};
    query.unit = *unit;
    query.selector = static_cast<std::uint8_t>(property);
    // GET_CUR reads the current value into data; SET_CUR writes data to the control.
    query.query = get ? UVC_GET_CUR : UVC_SET_CUR;
    query.size = static_cast<std::uint16_t>(size);
    query.data = static_cast<std::uint8_t *>(data);
    return Ioctl(UVCIOC_CTRL_QUERY, &query);
}

} // namespace Platform
