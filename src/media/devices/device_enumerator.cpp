/*
 * Builds the list of usable cameras from a Platform::CameraList by filtering each camera through
 * IsSupported, wrapping it in a DeviceInfoImpl and keeping the result in video_. The first count
 * or lookup fills the list through FillOnce. After that, the change handler set in the constructor
 * calls HandleDeviceChange, which rebuilds the list, keeps the surviving entry objects and reports
 * one change to a copy of the listeners. GetDeviceEnumerator holds one monitor and one enumerator
 * as function statics.
 */
#include "media/devices/device_enumerator.h"

#include <algorithm>

#include "base/shared_object.h"
#include "media/devices/camera_tables.h"
#include "media/devices/device_info.h"

namespace Zivi {

namespace {

bool HasMjpgFormat(const Platform::CameraDevice &camera)
{
    // A camera that reports no capabilities has no MJPG format, so it is refused when the table is
    // empty.
    return std::any_of(camera.capabilities.begin(), camera.capabilities.end(),
        [](const Platform::CameraCapability &capability) { return capability.subtype == u"MJPG"; });
}

} // namespace

DeviceEnumeratorImpl::DeviceEnumeratorImpl(
    Platform::CameraList &cameras, SupportedCameraTable supported)
    : cameras_(cameras)
    , supported_(std::move(supported))
{
    // The handler captures this, so the destructor clears it; the monitor then cannot call into a
    // destroyed enumerator.
    cameras_.SetChangeHandler([this] { HandleDeviceChange(); });
}

DeviceEnumeratorImpl::~DeviceEnumeratorImpl()
{
    cameras_.SetChangeHandler(nullptr);
}

HRESULT DeviceEnumeratorImpl::QueryInterface(REFIID iid, void **out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Both identifiers return the same pointer. AddRef does nothing, so no reference is counted
    // here.
    if (iid != IUnknown::kIid && iid != IDeviceEnumerator::kIid) return E_NOINTERFACE;
    *out = static_cast<IDeviceEnumerator *>(this);
    return S_OK;
}

bool DeviceEnumeratorImpl::IsSupported(const Platform::CameraDevice &camera) const
{
    if (supported_.empty()) return HasMjpgFormat(camera);
    // Upper-casing the path lets the upper-case table entries match whatever case the system
    // reports; contains itself is case-sensitive. Example: a path holding "vid_1234&pid_abcd"
    // becomes "VID_1234&PID_ABCD" and matches the entry ("VID_1234", "PID_ABCD").
    const QString path = Platform::AsciiUpper(camera.path);
    return std::any_of(supported_.begin(), supported_.end(), [&](const auto &entry) {
        // Each string is searched anywhere in the path on its own, so the two need not be
        // adjacent.
        return path.contains(entry.first) && path.contains(entry.second);
    });
}

HRESULT DeviceEnumeratorImpl::FillList(DeviceList *list)
{
    std::vector<Platform::CameraDevicePtr> cameras;
    // A failed read gives E_FAIL, but the loop still runs over whatever the vector holds.
    const HRESULT hr = cameras_.Cameras(&cameras) ? S_OK : E_FAIL;
    for (Platform::CameraDevicePtr &camera : cameras) {
        if (!IsSupported(*camera)) continue;
        ComPtr<IDeviceInfo> entry;
        // A camera whose entry cannot be created is dropped without notice, and the camera pointer
        // is moved into the entry.
        if (SUCCEEDED(
                SharedObject<DeviceInfoImpl>::Create(&entry, kDeviceKindVideo, std::move(camera))))
            list->push_back(std::move(entry));
    }
    // The result reflects only the camera read, not failures to create entries.
    return hr;
}

void DeviceEnumeratorImpl::FillOnce()
{
    // The flag is set before filling, so a failed fill is not retried. From then on, only
    // HandleDeviceChange refreshes the list.
    if (enumerated_) return;
    enumerated_ = true;
    FillList(&video_);
}

int DeviceEnumeratorImpl::GetDeviceCount(int kind)
{
    FillOnce();
    // Any non-zero kind counts video. audio_ is never filled, so kind 0 gives 0.
    return static_cast<int>(kind ? video_.size() : audio_.size());
}

HRESULT DeviceEnumeratorImpl::GetDevice(int index, int kind, IDeviceInfo **device)
{
    FillOnce();
    const DeviceList &list = kind ? video_ : audio_;
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        // Out-of-range output is nulled only for the audio list; for video, *device is left as it
        // was. Every audio index is out of range.
        if (!kind && device) *device = nullptr;
        return E_INVALIDARG;
    }
    return list[static_cast<std::size_t>(index)].CopyTo(device);
}

HRESULT DeviceEnumeratorImpl::HandleDeviceChange()
{
    DeviceList fresh;
    const HRESULT hr = FillList(&fresh);
    // Marking the list as enumerated keeps a later FillOnce from overwriting the rebuilt list.
    enumerated_ = true;

    // The old order is walked, so survivors keep their objects and their relative order, and
    // arrivals are appended after them.
    DeviceList old = std::exchange(video_, DeviceList {});
    int position = 0;
    int changedIndex = 0;
    int change = kDeviceChangeNone;
    ComPtr<IDeviceInfo> changed;
    for (ComPtr<IDeviceInfo> &entry : old) {
        const QString &path = entry->GetDevicePath();
        const auto same
            = std::find_if(fresh.begin(), fresh.end(), [&](const ComPtr<IDeviceInfo> &candidate) {
                  return candidate->GetDevicePath() == path;
              });
        if (same != fresh.end()) {
            video_.push_back(std::move(entry));
            fresh.erase(same);
        } else {
            changed = std::move(entry);
            change = kDeviceRemoval;
            // The index is the removed entry's position in the old list. Example: old A, B, C and
            // fresh A, C report a removal of B at index 1 and leave A, C.
            changedIndex = position;
        }
        ++position;
    }
    // Arrivals are counted on from the old list's length, and a later change overwrites an earlier
    // one, so listeners hear only the last change found. Example: old A and fresh A, B report an
    // arrival of B at index 1.
    for (ComPtr<IDeviceInfo> &entry : fresh) {
        changed = entry;
        change = kDeviceArrival;
        changedIndex = position++;
        video_.push_back(std::move(entry));
    }

    // Listeners are called from a copy, so a callback that adds or removes listeners does not
    // disturb this loop.
    const std::vector<ComPtr<IDeviceChangeListener>> listeners = listeners_;
    for (const ComPtr<IDeviceChangeListener> &listener : listeners)
        listener->OnDeviceChange(changedIndex, change, changed.Get());
    return hr;
}

HRESULT DeviceEnumeratorImpl::AddListener(IDeviceChangeListener *listener)
{
    // Adding the same listener twice makes it get each change twice, and RemoveListener removes
    // only the first match.
    if (!listener) return E_INVALIDARG;
    listeners_.emplace_back(listener);
    return S_OK;
}

HRESULT DeviceEnumeratorImpl::RemoveListener(IDeviceChangeListener *listener)
{
    const auto found = std::find_if(listeners_.begin(), listeners_.end(),
        [&](const ComPtr<IDeviceChangeListener> &held) { return held.Get() == listener; });
    if (found == listeners_.end()) return E_INVALIDARG;
    listeners_.erase(found);
    return S_OK;
}

IDeviceEnumerator *GetDeviceEnumerator()
{
    static Platform::CameraMonitor monitor;
    // The table is read through DeploymentCameraTables on the first call. The monitor is built
    // before the enumerator and destroyed after it, so the destructor's SetChangeHandler call
    // reaches a live monitor.
    static DeviceEnumeratorImpl enumerator(monitor, DeploymentCameraTables().supported);
    return &enumerator;
}

} // namespace Zivi
