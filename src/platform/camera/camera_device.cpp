/*
 * Builds CameraDevice descriptions from GStreamer devices and merges entries that are one camera.
 * DescribeCameraDevice reads the display name, capabilities and node path, plus the USB vendor and
 * product from the properties, or from sysfs under sysfsRoot when either is missing. From these it
 * forms an uppercased path and a key for recognising the same camera. MergeSameCameras keeps one
 * entry per non-empty key and prefers the V4L2 device.
 */
#include "platform/camera/camera_device.h"

#include <gst/gst.h>

#include <QFile>

#include "platform/camera/test_camera.h"
#include "platform/gstreamer/device_properties.h"

namespace Platform {

namespace {

// "046d", "0x046D" and "46d" all become "046D"; anything else is empty.
QString UsbIdentifier(QString text)
{
    // Trimming drops the newline a sysfs attribute file ends with.
    text = text.trimmed();
    if (text.startsWith(u"0x") || text.startsWith(u"0X")) text.remove(0, 2);
    bool ok = false;
    // "046d" and "46d" both parse to 0x46D; empty or non-hex text, or a value above 0xFFFF such as
    // "12345", gives an empty result.
    const uint value = text.toUInt(&ok, 16);
    if (!ok || value > 0xFFFF) return {};
    // The value is padded to four hex digits and uppercased, so 0x46D becomes "046D".
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// The USB device's attribute file above a V4L2 node: the node's "device" is the USB
// interface, its parent the device that holds idVendor and idProduct.
QString SysfsIdentifier(const QString &sysfsRoot, const QString &nodePath, const char *attribute)
{
    // Only /dev nodes have a video4linux entry; "/dev/video0" gives the node name "video0".
    if (!nodePath.startsWith(u"/dev/")) return {};
    const QString node = nodePath.mid(nodePath.lastIndexOf(u'/') + 1);
    // With root "/sys" and node "video0", idVendor is read from
    // "/sys/class/video4linux/video0/device/../idVendor".
    QFile file(QStringLiteral("%1/class/video4linux/%2/device/../%3")
                   .arg(sysfsRoot, node, QString::fromLatin1(attribute)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // At most 16 bytes are read, enough for an attribute such as "046d\n".
    return UsbIdentifier(QString::fromLatin1(file.read(16)));
}

} // namespace

QString AsciiUpper(const QString &text)
{
    QString upper = text;
    // Only ASCII letters change, so non-ASCII characters in a location or name pass through
    // unchanged.
    for (QChar &c : upper)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return upper;
}

GstElement *CameraDevice::CreateElement(const char *name) const
{
    return device ? gst_device_create_element(device.get(), name) : nullptr;
}

CameraDevice DescribeCameraDevice(GstDevice *device, const QString &sysfsRoot)
{
    CameraDevice camera;
    camera.device = HoldDevice(device);
    // Decided by the device's GObject type name; MergeSameCameras prefers such devices.
    camera.viaV4l2 = g_strcmp0(G_OBJECT_TYPE_NAME(device), "GstV4l2Device") == 0;
    camera.selfControls = TestCameraControls(device);

    camera.friendlyName = DisplayName(device);

    GstCaps *caps = gst_device_get_caps(device);
    camera.capabilities = CapabilitiesFromCaps(caps);
    if (caps) gst_caps_unref(caps);

    GstStructure *properties = gst_device_get_properties(device);
    camera.nodePath = StringProperty(properties, { "device.path", "api.v4l2.path" });
    QString vendor
        = UsbIdentifier(StringProperty(properties, { "device.vendor.id", "ID_VENDOR_ID" }));
    QString product
        = UsbIdentifier(StringProperty(properties, { "device.product.id", "ID_MODEL_ID" }));
    // When either identifier is missing, both are read again from sysfs, so a vendor from the
    // properties is never paired with a product from sysfs.
    if (vendor.isEmpty() || product.isEmpty()) {
        vendor = SysfsIdentifier(sysfsRoot, camera.nodePath, "idVendor");
        product = SysfsIdentifier(sysfsRoot, camera.nodePath, "idProduct");
    }
    const QString serial = StringProperty(properties, { "device.serial" });
    QString location = camera.nodePath;
    if (location.isEmpty())
        location = StringProperty(properties, { "object.path", "node.name", "device.serial" });
    if (location.isEmpty()) location = camera.friendlyName;
    if (properties) gst_structure_free(properties);

    const bool known = !vendor.isEmpty() && !product.isEmpty();
    const QString identifiers
        = known ? QStringLiteral("VID_%1&PID_%2").arg(vendor, product) : QString();
    // Vendor 046D, product 0825 and location /dev/video0 give "USB#VID_046D&PID_0825#/DEV/VIDEO0";
    // without identifiers the path is "VIDEO#/DEV/VIDEO0".
    camera.path = AsciiUpper(known ? QStringLiteral("USB#%1#%2").arg(identifiers, location)
                                   : QStringLiteral("VIDEO#%1").arg(location));
    // The node path is the key when present, else identifiers joined to the serial with '#'; with
    // neither, the key stays empty and the camera is never merged.
    if (!camera.nodePath.isEmpty())
        camera.sameCameraKey = camera.nodePath;
    else if (!serial.isEmpty())
        camera.sameCameraKey = identifiers + u'#' + serial;
    return camera;
}

std::vector<CameraDevicePtr> MergeSameCameras(std::vector<CameraDevice> devices)
{
    std::vector<CameraDevicePtr> merged;
    for (CameraDevice &device : devices) {
        auto same = merged.end();
        // Devices with an empty key skip the search and are always kept as entries of their own.
        if (!device.sameCameraKey.isEmpty()) {
            same = std::find_if(merged.begin(), merged.end(), [&](const CameraDevicePtr &kept) {
                return kept->sameCameraKey == device.sameCameraKey;
            });
        }
        // The first device with a key keeps its position; a later V4L2 device with the same key
        // replaces a kept one that is not V4L2, and any other duplicate is dropped.
        if (same == merged.end()) {
            merged.push_back(std::make_shared<CameraDevice>(std::move(device)));
        } else if (device.viaV4l2 && !(*same)->viaV4l2) {
            *same = std::make_shared<CameraDevice>(std::move(device));
        }
    }
    return merged;
}

} // namespace Platform
