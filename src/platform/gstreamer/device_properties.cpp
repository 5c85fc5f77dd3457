/*
 * Reads a GStreamer device's text: the first non-empty string among the given property keys, its
 * display name, and a shared holder owning an extra reference.
 */
#include "platform/gstreamer/device_properties.h"

#include <gst/gst.h>

namespace Platform {

QString StringProperty(const GstStructure *properties, std::initializer_list<const char *> keys)
{
    if (!properties) return {};
    for (const char *key : keys) {
        const char *value = gst_structure_get_string(properties, key);
        if (value && *value) return QString::fromUtf8(value);
    }
    return {};
}

QString DisplayName(GstDevice *device)
{
    // The caller owns the returned string, hence the g_free once it is copied.
    gchar *name = gst_device_get_display_name(device);
    QString text = QString::fromUtf8(name);
    g_free(name);
    return text;
}

std::shared_ptr<GstDevice> HoldDevice(GstDevice *device)
{
    return std::shared_ptr<GstDevice>(
        GST_DEVICE(gst_object_ref(device)), [](GstDevice *held) { gst_object_unref(held); });
}

} // namespace Platform
