// What the device-list tests share: cameras made from caps text through the same reading
// the monitor uses, a camera list the test changes by hand, and a listener that records.
#pragma once

#include <QStringList>

#include <gst/gst.h>

#include <functional>
#include <vector>

#include "base/shared_object.h"
#include "fake_camera_devices.h"
#include "media/devices/device_interfaces.h"
#include "platform/camera/camera_monitor.h"

namespace Zivi::device_fixtures {

// A V4L2 camera at /dev/<node> with the USB identifiers as udev spells them (lower case).
inline Platform::CameraDevicePtr Camera(
    const char *name, const char *node, const char *vendor, const char *product, const char *caps)
{
    // GStreamer must be initialised before a device is made; calling it again is harmless.
    gst_init(nullptr, nullptr);
    // Kept in a variable so that the path's characters outlive the property list passed below.
    const std::string nodePath = std::string("/dev/") + node;
    GstDevice *device
        = fake_camera_devices::MakeDevice(fake_camera_devices::Provider::V4l2, name, caps,
            { { "device.path", nodePath.c_str() }, { "device.vendor.id", vendor },
                { "device.product.id", product } });
    // The description is taken before the device reference is dropped on the next line.
    auto camera = std::make_shared<Platform::CameraDevice>(Platform::DescribeCameraDevice(device));
    gst_object_unref(device);
    return camera;
}

// Stands in for the system camera list: the test sets present and readable and fires the change
// handler itself.
class HandCameraList : public Platform::CameraList {
public:
    bool Cameras(std::vector<Platform::CameraDevicePtr> *cameras) override
    {
        ++reads;
        *cameras = readable ? present : std::vector<Platform::CameraDevicePtr> {};
        // An unreadable list reports false with no cameras, whatever present holds.
        return readable;
    }
    void SetChangeHandler(std::function<void()> changed) override { handler = std::move(changed); }

    // The cameras present from now on, announced as the monitor does.
    void Change(std::vector<Platform::CameraDevicePtr> now)
    {
        present = std::move(now);
        if (handler) handler();
    }

    std::vector<Platform::CameraDevicePtr> present;
    bool readable = true;
    // Counts every read, so tests can tell when the enumerator fills its list.
    int reads = 0;
    std::function<void()> handler;
};

// One listener call; device is held by reference so that it can be compared with later entries.
struct DeviceChange {
    int index;
    int change;
    ComPtr<IDeviceInfo> device;
};

class RecordingListenerImpl : public IDeviceChangeListener {
public:
    using Interfaces = InterfaceList<IDeviceChangeListener>;

    HRESULT OnDeviceChange(int index, int change, IDeviceInfo *device) override
    {
        changes.push_back({ index, change, ComPtr<IDeviceInfo>(device) });
        // onChange lets a test see the order in which the listeners are called.
        if (onChange) onChange();
        return S_OK;
    }

    std::vector<DeviceChange> changes;
    std::function<void()> onChange;
};

inline ComPtr<RecordingListenerImpl> MakeListener()
{
    ComPtr<RecordingListenerImpl> listener;
    SharedObject<RecordingListenerImpl>::CreateObject(&listener);
    return listener;
}

inline QStringList Descriptions(IDeviceInfo &device)
{
    QStringList descriptions;
    for (int i = 0; i < device.GetFormatCount(); ++i) {
        ComPtr<IFormatInfo> format;
        // Formats that fail to load are skipped, so the list may be shorter than the count.
        if (SUCCEEDED(device.GetFormat(i, format.Put())))
            descriptions.append(format->GetDescription());
    }
    return descriptions;
}

inline ComPtr<IFormatInfo> Format(IDeviceInfo &device, int index)
{
    ComPtr<IFormatInfo> format;
    device.GetFormat(index, format.Put());
    return format;
}

// Asks only for the video kind.
inline ComPtr<IDeviceInfo> Device(IDeviceEnumerator &enumerator, int index)
{
    ComPtr<IDeviceInfo> device;
    enumerator.GetDevice(index, kDeviceKindVideo, device.Put());
    return device;
}

} // namespace Zivi::device_fixtures
