// DeviceEnumeratorImpl: the list of cameras the program is willing to use, filled from the
// system's cameras on first use and rebuilt each time a video source comes or goes.
//
// A camera is listed by the supported-camera table of the deployment ("[SupportedCameras]"
// of CameraTables.txt): when the table is empty, every camera with an MJPG format; when it
// has entries, only a camera whose upper-case device path contains both the vendor and the
// product string of some entry (entries tried in order, the first hit accepts).
//
// After a change, entries whose device path is still present are kept as the same objects
// (with their formats and choices); the listeners are told the last change found, or
// kDeviceChangeNone when nothing differs. Calls come on the UI thread; there are no locks.
#pragma once

#include <utility>
#include <vector>

#include "base/com_ptr.h"
#include "media/devices/device_interfaces.h"
#include "platform/camera/camera_monitor.h"

namespace Zivi {

using SupportedCameraTable = std::vector<std::pair<QString, QString>>; // (vendor, product)

class DeviceEnumeratorImpl final : public IDeviceEnumerator {
public:
    // Lists the cameras of `cameras`, which must outlive the enumerator; its change
    // handler becomes HandleDeviceChange.
    DeviceEnumeratorImpl(Platform::CameraList &cameras, SupportedCameraTable supported);
    ~DeviceEnumeratorImpl() override;
    DeviceEnumeratorImpl(const DeviceEnumeratorImpl &) = delete;
    DeviceEnumeratorImpl &operator=(const DeviceEnumeratorImpl &) = delete;

    HRESULT QueryInterface(REFIID iid, void **out) override;
    // The enumerator lives as long as the process: counting does nothing.
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    int GetDeviceCount(int kind) override;
    HRESULT GetDevice(int index, int kind, IDeviceInfo **device) override;
    HRESULT HandleDeviceChange() override;
    HRESULT AddListener(IDeviceChangeListener *listener) override;
    HRESULT RemoveListener(IDeviceChangeListener *listener) override;

private:
    using DeviceList = std::vector<ComPtr<IDeviceInfo>>;

    void FillOnce();
    HRESULT FillList(DeviceList *list);
    bool IsSupported(const Platform::CameraDevice &camera) const;

    Platform::CameraList &cameras_;
    const SupportedCameraTable supported_;
    bool enumerated_ = false;
    DeviceList video_;
    DeviceList audio_; // nothing fills it
    std::vector<ComPtr<IDeviceChangeListener>> listeners_;
};

// The process-wide enumerator over the system's cameras and the deployment's table, made on
// first call (on the UI thread: arrivals and removals are handled on the thread's main
// context).
IDeviceEnumerator *GetDeviceEnumerator();

} // namespace Zivi
