// DeviceInfoImpl: one camera of the list. The entry is made with the camera the monitor
// reported; its details (name, path, formats) are read once, on the first call that needs
// them, and its format list never changes afterwards.
//
// The format list keeps, for a video entry, only the MJPG capabilities, in this way: the
// capabilities are walked in the camera's order; one with the same subtype and size as the
// last one kept is a duplicate and skipped; each one kept goes to the front of the list;
// the list is then sorted stably by width, then height, ascending; and the last one kept
// becomes the current format.
#pragma once

#include <vector>

#include "base/com_ptr.h"
#include "base/shared_object.h"
#include "media/devices/device_interfaces.h"
#include "media/devices/format_info.h"

namespace Zivi {

class DeviceInfoImpl : public IDeviceInfo {
public:
    using Interfaces = InterfaceList<IDeviceInfo>;

    HRESULT GetMoniker(Platform::CameraDevicePtr *camera) override;
    const QString &GetFriendlyName() override;
    const QString &GetDevicePath() override;
    int GetWaveInId() override;
    int GetFormatCount() override;
    int GetCurrentFormatIndex() override;
    std::optional<CaptureMediaType> GetCurrentMediaType() override;
    HRESULT SetCurrentFormatIndex(int index) override;
    HRESULT GetFormat(int index, IFormatInfo **format) override;
    HRESULT SetTag(int tag) override;
    int GetTag() override { return tag_; }

protected:
    DeviceInfoImpl(int kind, Platform::CameraDevicePtr camera);
    ~DeviceInfoImpl() override = default;

private:
    void Load();
    void BuildFormatList(const std::vector<Platform::CameraCapability> &capabilities);
    bool IsFormatIndex(int index) const;

    bool loaded_ = false;
    const int kind_;
    const Platform::CameraDevicePtr camera_;
    QString friendlyName_;
    QString devicePath_;
    int waveInId_ = 0;
    std::vector<ComPtr<FormatInfoImpl>> formats_;
    int currentFormat_ = 0;
    int tag_ = 0;
};

} // namespace Zivi
