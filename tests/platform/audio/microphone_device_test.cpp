// Reading a microphone from what its device reports: the formats of its caps, the
// identifier it is listed by, and which sources are an output's monitor.
#include "platform/audio/microphone_device.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace Platform {
namespace {

// Parses the caps text, converts it with MicrophoneFormatsFromCaps and then drops the caps, so the
// returned formats must stand on their own. gst_init may be called again on every use, so each
// test can call this without a separate setup.
std::vector<MicrophoneFormat> FormatsOf(const char *text)
{
    gst_init(nullptr, nullptr);
    GstCaps *caps = gst_caps_from_string(text);
    std::vector<MicrophoneFormat> formats = MicrophoneFormatsFromCaps(caps);
    gst_caps_unref(caps);
    return formats;
}

// Each row pairs a caps string with the formats expected from it, in order: subtype, rate,
// channels, bits, floating point. A range or an unfixed value is expected as 0. A list expands
// into one format per value, so channels={ 1, 2 } at 48000 gives 48000/1 and 48000/2. Compressed
// types expect 0 bits. The unrecognised wmaversion=3 falls back to the media type name, and ANY
// gives no formats.
TEST(MicrophoneFormatsTest, ReadsEachFormatRateAndChannelCount)
{
    struct Case {
        const char *caps;
        std::vector<MicrophoneFormat> expected;
    };
    const Case cases[] = {
        // PulseAudio's sources take any rate and channel count the server converts to.
        { "audio/x-raw, format={ S16LE, F32LE, S24_32LE, U8 }, layout=interleaved, "
          "rate=[ 1, 384000 ], channels=[ 1, 32 ]",
            { { "S16LE", 0, 0, 16, false }, { "F32LE", 0, 0, 32, true },
                { "S24_32LE", 0, 0, 24, false }, { "U8", 0, 0, 8, false } } },
        { "audio/x-raw, format=S16LE, layout=interleaved, rate=48000, channels={ 1, 2 }",
            { { "S16LE", 48000, 1, 16, false }, { "S16LE", 48000, 2, 16, false } } },
        { "audio/x-raw, format=F64LE, rate={ 44100, 48000 }, channels=2",
            { { "F64LE", 44100, 2, 64, true }, { "F64LE", 48000, 2, 64, true } } },
        { "audio/mpeg, mpegversion=1, layer=3, rate=44100, channels=2",
            { { "MP3", 44100, 2, 0, false } } },
        { "audio/mpeg, mpegversion=4, rate=48000", { { "MPEG", 48000, 0, 0, false } } },
        { "audio/x-wma, wmaversion=2, rate=44100, channels=1",
            { { "WMAudioV8", 44100, 1, 0, false } } },
        { "audio/x-wma, wmaversion=3", { { "audio/x-wma", 0, 0, 0, false } } },
        { "audio/x-alaw, rate=8000, channels=1", { { "audio/x-alaw", 8000, 1, 0, false } } },
        { "ANY", {} },
    };
    // Streaming the caps string into the failure message shows which row failed.
    for (const Case &c : cases)
        EXPECT_EQ(FormatsOf(c.caps), c.expected) << c.caps;
}

// GstDevice cannot be instantiated itself, so a minimal subtype with no overrides is registered.
// The static local registers it once, since GLib rejects a second registration of the same type
// name.
GType PlainDeviceType()
{
    static const GType type = g_type_register_static_simple(GST_TYPE_DEVICE,
        "DocuvioPlainAudioDevice", sizeof(GstDeviceClass), nullptr, sizeof(GstDevice), nullptr,
        static_cast<GTypeFlags>(0));
    return type;
}

// Builds a source device with the given display name and fixed mono 16000 Hz S16LE caps, with each
// pair stored as a string field in its properties. gst_object_ref_sink takes the new object's
// floating reference, and the caller must drop it with gst_object_unref.
GstDevice *MakeDevice(
    const char *name, std::initializer_list<std::pair<const char *, const char *>> properties)
{
    gst_init(nullptr, nullptr);
    GstStructure *props = gst_structure_new_empty("fake-properties");
    for (const auto &[key, value] : properties)
        gst_structure_set(props, key, G_TYPE_STRING, value, nullptr);
    GstCaps *caps = gst_caps_from_string("audio/x-raw, format=S16LE, rate=16000, channels=1");
    auto *device = GST_DEVICE(g_object_new(PlainDeviceType(), "display-name", name, "caps", caps,
        "device-class", "Audio/Source", "properties", props, nullptr));
    gst_caps_unref(caps);
    gst_structure_free(props);
    return GST_DEVICE(gst_object_ref_sink(device));
}

// The id is expected to come from node.name when present, then from device.name, and otherwise
// from the display name. In the first row both names are set and node.name wins; the empty row
// falls back to "USB Mic".
TEST(MicrophoneDeviceTest, IsIdentifiedByTheServersNameOfTheSource)
{
    struct Case {
        std::initializer_list<std::pair<const char *, const char *>> properties;
        const char *id;
    };
    const Case cases[] = {
        { { { "node.name", "alsa_input.usb-cam" }, { "device.name", "card" } },
            "alsa_input.usb-cam" },
        { { { "device.name", "docuvio-test-microphone" } }, "docuvio-test-microphone" },
        { {}, "USB Mic" },
    };
    for (const Case &c : cases) {
        GstDevice *device = MakeDevice("USB Mic", c.properties);
        const MicrophoneDevice microphone = DescribeMicrophoneDevice(device);
        EXPECT_EQ(microphone.id, c.id);
        EXPECT_EQ(microphone.friendlyName, "USB Mic");
        EXPECT_EQ(microphone.formats,
            (std::vector<MicrophoneFormat> { { "S16LE", 16000, 1, 16, false } }));
        // The description keeps the very GstDevice it was made from.
        EXPECT_EQ(microphone.device.get(), device);
        gst_object_unref(device);
    }
}

// A source counts as an output's monitor when device.class is "monitor" or media.class is
// "Audio/Sink". Any other value, or no properties at all, counts as a microphone.
TEST(MicrophoneDeviceTest, TellsAnOutputsMonitorFromAMicrophone)
{
    struct Case {
        std::initializer_list<std::pair<const char *, const char *>> properties;
        bool monitor;
    };
    const Case cases[] = {
        { { { "device.class", "monitor" } }, true },
        { { { "media.class", "Audio/Sink" } }, true },
        { { { "device.class", "sound" }, { "media.class", "Audio/Source" } }, false },
        { { { "device.class", "abstract" } }, false },
        { {}, false },
    };
    for (const Case &c : cases) {
        GstDevice *device = MakeDevice("Source", c.properties);
        EXPECT_EQ(IsOutputMonitor(device), c.monitor);
        gst_object_unref(device);
    }
}

} // namespace
} // namespace Platform
