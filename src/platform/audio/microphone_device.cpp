/*
 * Turns a GStreamer device's caps and properties into MicrophoneDevice descriptions, and tells
 * output monitors from microphones. MicrophoneFormatsFromCaps walks each caps structure and
 * crosses the subtypes from Subtypes with the rate and channel values from IntValues.
 * DescribeMicrophoneDevice holds the device and reads its display name and formats. It picks the
 * identifier from the internal-name property, then from the node.name or device.name property,
 * then from the display name. IsOutputMonitor reads only the device's properties.
 */
#include "platform/audio/microphone_device.h"

#include <gst/audio/audio.h>
#include <gst/gst.h>

#include "platform/gstreamer/device_properties.h"

namespace Platform {

namespace {

// The values of a field: each of a list, the one of a fixed value, or a single 0 for a
// range or a missing field.
std::vector<int> IntValues(const GstStructure *structure, const char *field)
{
    // gst_structure_get_value returns null for a missing field, which falls to the single 0 below;
    // a range is neither an int nor a list, so it also gives 0.
    const GValue *value = gst_structure_get_value(structure, field);
    if (value && G_VALUE_HOLDS_INT(value)) return { g_value_get_int(value) };
    if (!value || !GST_VALUE_HOLDS_LIST(value)) return { 0 };
    std::vector<int> values;
    for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
        const GValue *item = gst_value_list_get_value(value, i);
        if (G_VALUE_HOLDS_INT(item)) values.push_back(g_value_get_int(item));
    }
    // A list holding no integers still gives one entry, because an empty vector here would make
    // the caller's nested loops add no format at all for the structure.
    if (values.empty()) values.push_back(0);
    return values;
}

std::vector<QString> StringValues(const GstStructure *structure, const char *field)
{
    const GValue *value = gst_structure_get_value(structure, field);
    // A fixed string is one value; a missing field or a value of any other type gives an empty
    // list, so a raw structure without a usable format field yields no formats.
    if (value && G_VALUE_HOLDS_STRING(value))
        return { QString::fromUtf8(g_value_get_string(value)) };
    std::vector<QString> values;
    if (value && GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const GValue *item = gst_value_list_get_value(value, i);
            if (G_VALUE_HOLDS_STRING(item))
                values.push_back(QString::fromUtf8(g_value_get_string(item)));
        }
    }
    return values;
}

// The subtypes of one structure, with the sample width and kind of raw formats.
std::vector<MicrophoneFormat> Subtypes(const GstStructure *structure)
{
    const char *mediaType = gst_structure_get_name(structure);
    if (gst_structure_has_name(structure, "audio/x-raw")) {
        std::vector<MicrophoneFormat> formats;
        for (const QString &name : StringValues(structure, "format")) {
            MicrophoneFormat format;
            format.subtype = name;
            // An unknown name maps to GST_AUDIO_FORMAT_UNKNOWN; the check below then leaves bits 0
            // and isFloat false while the subtype keeps the name. For example, "S16LE" gives 16
            // bits, not float, and "F32LE" gives 32 bits, float.
            const GstAudioFormatInfo *info = gst_audio_format_get_info(
                gst_audio_format_from_string(name.toUtf8().constData()));
            if (info && info->format != GST_AUDIO_FORMAT_UNKNOWN) {
                format.bits = GST_AUDIO_FORMAT_INFO_DEPTH(info);
                format.isFloat = GST_AUDIO_FORMAT_INFO_IS_FLOAT(info);
            }
            formats.push_back(format);
        }
        return formats;
    }
    MicrophoneFormat format;
    int version = 0;
    if (gst_structure_has_name(structure, "audio/mpeg")) {
        int layer = 0;
        // gst_structure_get_int leaves version and layer at 0 when a field is missing or not an
        // int, so such caps get "MPEG" rather than "MP3".
        gst_structure_get_int(structure, "mpegversion", &version);
        gst_structure_get_int(structure, "layer", &layer);
        format.subtype
            = version == 1 && layer == 3 ? QStringLiteral("MP3") : QStringLiteral("MPEG");
    } else if (gst_structure_has_name(structure, "audio/x-wma")
        && gst_structure_get_int(structure, "wmaversion", &version) && version == 2) {
        // Reached only for audio/x-wma whose wmaversion is the integer 2; any other WMA version
        // falls to the media type's own name.
        format.subtype = QStringLiteral("WMAudioV8");
    } else {
        // The whole media type is kept, for example "audio/x-alaw".
        format.subtype = QString::fromUtf8(mediaType);
    }
    return { format };
}

// PulseAudio's devices carry the source name as an object property of their own.
QString InternalName(GstDevice *device)
{
    // Only a class that has the property is asked, since g_object_get on an unknown property name
    // is an error for GObject.
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(device), "internal-name")) return {};
    gchar *name = nullptr;
    g_object_get(device, "internal-name", &name, nullptr);
    // A device that returns no name gives an empty text, which DescribeMicrophoneDevice treats as
    // no internal name.
    QString text = QString::fromUtf8(name);
    g_free(name);
    return text;
}

} // namespace

std::vector<MicrophoneFormat> MicrophoneFormatsFromCaps(const GstCaps *caps)
{
    std::vector<MicrophoneFormat> formats;
    // ANY caps name no concrete format, so the device gets an empty format list.
    if (!caps || gst_caps_is_any(caps)) return formats;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure *structure = gst_caps_get_structure(caps, i);
        const std::vector<int> rates = IntValues(structure, "rate");
        const std::vector<int> channels = IntValues(structure, "channels");
        // Example: "format={ S16LE, F32LE }, rate=48000, channels=[ 1, 2 ]" gives rates {48000}
        // and channels {0}, so two entries: S16LE 48000 Hz any channels and F32LE 48000 Hz any
        // channels.
        for (MicrophoneFormat format : Subtypes(structure)) {
            for (const int rate : rates) {
                for (const int count : channels) {
                    format.rate = rate;
                    format.channels = count;
                    formats.push_back(format);
                }
            }
        }
    }
    return formats;
}

GstElement *MicrophoneDevice::CreateElement(const char *name) const
{
    // A MicrophoneDevice without a device gives null instead of calling into GStreamer.
    return device ? gst_device_create_element(device.get(), name) : nullptr;
}

MicrophoneDevice DescribeMicrophoneDevice(GstDevice *device)
{
    MicrophoneDevice microphone;
    microphone.device = HoldDevice(device);
    microphone.friendlyName = DisplayName(device);

    GstCaps *caps = gst_device_get_caps(device);
    microphone.formats = MicrophoneFormatsFromCaps(caps);
    // gst_device_get_caps returns a new reference or null, so it is released only when present.
    if (caps) gst_caps_unref(caps);

    microphone.id = InternalName(device);
    // The property fallbacks are read only when the device has no internal-name property or it is
    // empty.
    if (microphone.id.isEmpty()) {
        GstStructure *properties = gst_device_get_properties(device);
        microphone.id = StringProperty(properties, { "node.name", "device.name" });
        if (properties) gst_structure_free(properties);
    }
    // The last resort, so the identifier is empty only when the display name is empty too.
    if (microphone.id.isEmpty()) microphone.id = microphone.friendlyName;
    return microphone;
}

bool IsOutputMonitor(GstDevice *device)
{
    GstStructure *properties = gst_device_get_properties(device);
    const QString deviceClass = StringProperty(properties, { "device.class" });
    const QString mediaClass = StringProperty(properties, { "media.class" });
    if (properties) gst_structure_free(properties);
    // "Audio/Sink" contains "Sink" and counts as a monitor, while "Audio/Source" does not; the
    // comparison is case-sensitive.
    return deviceClass == u"monitor" || mediaClass.contains(u"Sink");
}

} // namespace Platform
