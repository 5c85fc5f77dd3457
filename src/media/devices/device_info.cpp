/*
 * Wraps one platform camera as an IDeviceInfo. Each getter calls Load, which on first use copies
 * the friendly name and the upper-case path and turns the capabilities into FormatInfoImpl entries
 * through BuildFormatList. After that, the current-format index and the tag are the only state a
 * caller changes.
 */
#include "media/devices/device_info.h"

#include <algorithm>

namespace Zivi {

DeviceInfoImpl::DeviceInfoImpl(int kind, Platform::CameraDevicePtr camera)
    : kind_(kind)
    , camera_(std::move(camera))
{
}

void DeviceInfoImpl::Load()
{
    if (loaded_) return;
    // The flag is set first because BuildFormatList calls SetCurrentFormatIndex, which calls Load
    // again; that call now returns at once instead of recursing.
    loaded_ = true;
    // Without a camera, the name, path and formats stay empty: the count is 0 and
    // GetCurrentMediaType gives nullopt.
    if (!camera_) return;
    // Audio entries keep an empty path.
    if (kind_ != kDeviceKindAudio) devicePath_ = Platform::AsciiUpper(camera_->path);
    friendlyName_ = camera_->friendlyName;
    BuildFormatList(camera_->capabilities);
}

void DeviceInfoImpl::BuildFormatList(const std::vector<Platform::CameraCapability> &capabilities)
{
    QString previousSubtype;
    int previousWidth = 0;
    int previousHeight = 0;
    FormatInfoImpl *lastKept = nullptr;
    for (const Platform::CameraCapability &capability : capabilities) {
        const QString description
            = DescribeCapability(capability.subtype, capability.width, capability.height);
        // The test uses the description, and only the subtype "MJPG" gets the "MJPG," label.
        // Entries of the audio kind keep every capability.
        if (kind_ != kDeviceKindAudio && !description.startsWith(u"MJPG")) continue;
        // Only the last capability kept is compared. Example: 640x480, 1280x720, 640x480 keeps all
        // three.
        if (capability.width == previousWidth && capability.height == previousHeight
            && capability.subtype == previousSubtype)
            continue;
        previousSubtype = capability.subtype;
        previousWidth = capability.width;
        previousHeight = capability.height;

        const CaptureMediaType type { capability.subtype, capability.width, capability.height,
            capability.frameIntervals.empty() ? 0 : capability.frameIntervals.front() };
        ComPtr<FormatInfoImpl> format;
        if (FAILED(SharedObject<FormatInfoImpl>::CreateObject(
                &format, description, type, capability.frameIntervals)))
            continue;
        lastKept = format.Get();
        // Inserting at the front reverses the camera's order, so equal sizes keep reverse order
        // through the stable sort.
        formats_.insert(formats_.begin(), std::move(format));
    }
    std::stable_sort(formats_.begin(), formats_.end(), [](const auto &a, const auto &b) {
        const CaptureMediaType &left = a->MediaType();
        const CaptureMediaType &right = b->MediaType();
        // Example: kept 1920x1080, 640x480, 1280x720 become 1280x720, 640x480, 1920x1080 after the
        // front inserts, then 640x480, 1280x720, 1920x1080 after the sort. 1280x720, the last
        // kept, becomes current at index 1.
        return left.width != right.width ? left.width < right.width : left.height < right.height;
    });
    const auto last = std::find_if(formats_.begin(), formats_.end(),
        [&](const ComPtr<FormatInfoImpl> &format) { return format.Get() == lastKept; });
    // When nothing was kept, currentFormat_ stays 0 and names no format.
    if (last != formats_.end()) SetCurrentFormatIndex(static_cast<int>(last - formats_.begin()));
}

bool DeviceInfoImpl::IsFormatIndex(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < formats_.size();
}

HRESULT DeviceInfoImpl::GetMoniker(Platform::CameraDevicePtr *camera)
{
    if (!camera) return E_POINTER;
    *camera = camera_;
    return camera_ ? S_OK : E_FAIL;
}

const QString &DeviceInfoImpl::GetFriendlyName()
{
    Load();
    return friendlyName_;
}

const QString &DeviceInfoImpl::GetDevicePath()
{
    Load();
    return devicePath_;
}

int DeviceInfoImpl::GetWaveInId()
{
    Load();
    // Nothing in this class sets waveInId_, so it reads 0.
    return waveInId_;
}

int DeviceInfoImpl::GetFormatCount()
{
    Load();
    return static_cast<int>(formats_.size());
}

int DeviceInfoImpl::GetCurrentFormatIndex()
{
    Load();
    return currentFormat_;
}

std::optional<CaptureMediaType> DeviceInfoImpl::GetCurrentMediaType()
{
    Load();
    if (!IsFormatIndex(currentFormat_)) return std::nullopt;
    return formats_[static_cast<std::size_t>(currentFormat_)]->MediaType();
}

HRESULT DeviceInfoImpl::SetCurrentFormatIndex(int index)
{
    Load();
    if (!IsFormatIndex(index)) return E_INVALIDARG;
    currentFormat_ = index;
    return S_OK;
}

HRESULT DeviceInfoImpl::GetFormat(int index, IFormatInfo **format)
{
    Load();
    if (!IsFormatIndex(index)) return E_INVALIDARG;
    // The index is checked before the pointer, so a bad index with a null output gives
    // E_INVALIDARG.
    if (!format) return E_POINTER;
    return formats_[static_cast<std::size_t>(index)]->QueryInterface(
        IFormatInfo::kIid, reinterpret_cast<void **>(format));
}

HRESULT DeviceInfoImpl::SetTag(int tag)
{
    tag_ = tag;
    return S_OK;
}

} // namespace Zivi
