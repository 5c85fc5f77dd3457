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

} // namespace Platform
