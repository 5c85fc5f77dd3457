// One camera as the device monitor reports it: the identity the program lists it by, its
// capture capabilities and the device it opens its source element from.
//
// The device path is "USB#VID_xxxx&PID_xxxx#" followed by where the camera is: its device
// node ("/dev/video0") or, without one, the provider's own identifier; all in upper case
// (ASCII letters only). The USB identifiers come from the device's udev properties and, when
// those are missing, from sysfs above the device node; a camera whose identifiers cannot be
// found has the path "VIDEO#" and its location.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "platform/camera/camera_capabilities.h"
#include "platform/camera/camera_self_controls.h"

typedef struct _GstDevice GstDevice;
typedef struct _GstElement GstElement;

namespace Platform {

struct CameraDevice {
    QString path;
    QString friendlyName; // the device's display name
    QString nodePath; // "/dev/video0"; empty for a camera without a V4L2 node
    std::vector<CameraCapability> capabilities;
    // The controls of a camera that answers them itself (the test camera); null otherwise.
    std::shared_ptr<CameraSelfControls> selfControls;
    // Listed by GStreamer's V4L2 provider (rather than by PipeWire or another).
    bool viaV4l2 = false;
    // The same physical camera reported by another provider has the same key: its device
    // node, or else its USB identifiers and serial; empty when neither is known.
    QString sameCameraKey;
    // The monitor's device, held with one reference.
    std::shared_ptr<GstDevice> device;

    // A new source element for this camera (floating reference), null when the device
    // cannot make one.
    GstElement *CreateElement(const char *name) const;
};

using CameraDevicePtr = std::shared_ptr<const CameraDevice>;

// Reads a monitor's device. sysfsRoot stands for "/sys", where the USB identifiers of a
// device node are looked up when the properties lack them.
CameraDevice DescribeCameraDevice(
    GstDevice *device, const QString &sysfsRoot = QStringLiteral("/sys"));

// Lists each physical camera once, in the given order: of two entries with the same key
// the V4L2 one is kept, at the place of the first.
std::vector<CameraDevicePtr> MergeSameCameras(std::vector<CameraDevice> devices);

// Upper case of ASCII letters only, as the device path is compared.
QString AsciiUpper(const QString &text);

} // namespace Platform
