// Devices as the V4L2 and PipeWire providers report them, made without either provider:
// GstDevice subclasses of the same type names, with caps and properties given as text.
// A program using them must not load the real providers.
#pragma once

#include <gst/gst.h>

#include <initializer_list>
#include <utility>

namespace fake_camera_devices {

enum class Provider { V4l2, PipeWire, Other };

inline GType DeviceType(Provider provider)
{
    static const auto registerType = [](const char *name) {
        return g_type_register_static_simple(GST_TYPE_DEVICE, name, sizeof(GstDeviceClass), nullptr,
            sizeof(GstDevice), nullptr, static_cast<GTypeFlags>(0));
    };
    static const GType v4l2 = registerType("GstV4l2Device");
    static const GType pipeWire = registerType("GstPipeWireDevice");
    static const GType other = registerType("FakeOtherDevice");
    switch (provider) {
    case Provider::V4l2:
        return v4l2;
    case Provider::PipeWire:
        return pipeWire;
    case Provider::Other:
        break;
    }
    return other;
}

// A new device (the caller owns the reference) with string properties.
inline GstDevice *MakeDevice(Provider provider, const char *name, const char *caps,
    std::initializer_list<std::pair<const char *, const char *>> properties)
{
    GstCaps *deviceCaps = gst_caps_from_string(caps);
    GstStructure *props = gst_structure_new_empty("fake-properties");
    for (const auto &[key, value] : properties)
        gst_structure_set(props, key, G_TYPE_STRING, value, nullptr);
    auto *device = GST_DEVICE(g_object_new(DeviceType(provider), "display-name", name, "caps",
        deviceCaps, "device-class", "Video/Source", "properties", props, nullptr));
    gst_structure_free(props);
    gst_caps_unref(deviceCaps);
    return GST_DEVICE(gst_object_ref_sink(device));
}

} // namespace fake_camera_devices
