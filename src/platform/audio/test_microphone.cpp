/*
 * Defines, at run time, a GstDevice subclass and a GstDeviceProvider subclass, and registers the
 * provider when the environment variable is set. The provider's probe returns one device whose
 * caps and properties describe the test microphone. The device's create_element builds a bin of a
 * live sine source and a capsfilter, so a pipeline made from the device gets only the formats the
 * device reports.
 */
#include "platform/audio/test_microphone.h"

#include <gst/gst.h>

namespace Platform {

namespace {

// Shared by the probed device's caps and the source's capsfilter so the two agree; the channel
// list gives MicrophoneFormatsFromCaps two entries, S16LE at 48000 Hz, 16 bits, mono and stereo.
constexpr char kTestMicrophoneCaps[]
    = "audio/x-raw, format=S16LE, layout=interleaved, rate=48000, channels={ 1, 2 }";

// A live tone limited to the formats the device reports, so that a pipeline without caps of
// its own gets one of them.
GstElement *CreateSourceElement(GstDevice *, const gchar *name)
{
    gchar *description
        = g_strdup_printf("audiotestsrc is-live=true wave=sine freq=%d ! capsfilter caps=\"%s\"",
            kTestMicrophoneFrequency, kTestMicrophoneCaps);
    GError *error = nullptr;
    // TRUE ghosts the unlinked source pad of the capsfilter, so the bin itself has the output pad
    // a pipeline links to.
    GstElement *bin = gst_parse_bin_from_description(description, TRUE, &error);
    g_free(description);
    if (!bin) {
        // A parse failure gives null, which reaches the caller as a device that cannot make an
        // element.
        g_clear_error(&error);
        return nullptr;
    }
    // A null name leaves the name GStreamer generated for the bin.
    if (name) gst_object_set_name(GST_OBJECT(bin), name);
    return bin;
}

void InitDeviceClass(gpointer klass, gpointer)
{
    GST_DEVICE_CLASS(klass)->create_element = CreateSourceElement;
}

GType TestMicrophoneDeviceType()
{
    // The function-local static registers the type once; a second registration of the same type
    // name would fail.
    static const GType type = g_type_register_static_simple(GST_TYPE_DEVICE,
        "DocuvioTestMicrophoneDevice", sizeof(GstDeviceClass), InitDeviceClass, sizeof(GstDevice),
        nullptr, static_cast<GTypeFlags>(0));
    return type;
}

GList *Probe(GstDeviceProvider *)
{
    GstCaps *caps = gst_caps_from_string(kTestMicrophoneCaps);
    // With no internal-name property, device.name becomes the microphone's identifier, and
    // device.class "sound" keeps IsOutputMonitor false.
    GstStructure *properties = gst_structure_new("docuvio-test-microphone", "device.api",
        G_TYPE_STRING, "docuvio-test", "device.name", G_TYPE_STRING, kTestMicrophoneId,
        "device.class", G_TYPE_STRING, "sound", nullptr);
    auto *device
        = GST_DEVICE(g_object_new(TestMicrophoneDeviceType(), "display-name", kTestMicrophoneName,
            "caps", caps, "device-class", "Audio/Source", "properties", properties, nullptr));
    gst_structure_free(properties);
    gst_caps_unref(caps);
    // The new device is floating; sinking it gives the returned list a full reference, which the
    // provider's caller takes over.
    return g_list_append(nullptr, gst_object_ref_sink(device));
}

void InitProviderClass(gpointer klass, gpointer)
{
    GstDeviceProviderClass *providerClass = GST_DEVICE_PROVIDER_CLASS(klass);
    providerClass->probe = Probe;
    // The class "Audio/Source" is what lets the monitor's "Audio/Source" filter list this
    // provider's device.
    gst_device_provider_class_set_static_metadata(providerClass, "Docuvio test microphone provider",
        "Audio/Source", "Lists the test microphone", "Docuvio Pro");
}

GType TestMicrophoneProviderType()
{
    static const GType type = g_type_register_static_simple(GST_TYPE_DEVICE_PROVIDER,
        "DocuvioTestMicrophoneProvider", sizeof(GstDeviceProviderClass), InitProviderClass,
        sizeof(GstDeviceProvider), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

} // namespace

void RegisterTestMicrophoneWhenAsked()
{
    if (!g_getenv(kTestMicrophoneVariable)) return;
    // The static makes the registration happen once per process, on the first call made while the
    // variable is set; later calls do nothing more.
    static const bool registered = gst_device_provider_register(
        nullptr, "docuviotestmicrophoneprovider", GST_RANK_PRIMARY, TestMicrophoneProviderType());
    // The result is not used; the cast only marks that.
    static_cast<void>(registered);
}

} // namespace Platform
