// The process-wide microphone list with the test microphone offered (DOCUVIO_TEST_MICROPHONE
// is set, see CMakeLists.txt) beside a private PulseAudio daemon's source: the test
// microphone carries the document-camera words and is listed first, and its record's device
// captures its tone.
#include <gtest/gtest.h>

#include <atomic>

#include "audio_fixtures.h"
#include "main_context_wait.h"
#include "platform/audio/microphone_capture.h"
#include "platform/audio/test_microphone.h"
#include "private_pulse.h"

namespace Zivi {
namespace {

TEST(TestMicrophoneListTest, ListsTheTestMicrophoneFirstAndCapturesFromIt)
{
    Testing::PrivatePulseAudio pulse;
    ASSERT_TRUE(pulse.IsRunning());
    ASSERT_GE(pulse.LoadModule("module-null-source", { "source_name=usb" }), 0);

    AudioEnumerator &enumerator = *GetAudioEnumerator();
    ASSERT_EQ(GetAudioEnumerator(), &enumerator);
    ASSERT_EQ(enumerator.GetEndpointCount(), 2);
    AudioEndpoint *endpoint = nullptr;
    ASSERT_EQ(enumerator.GetEndpoint(0, &endpoint), S_OK);
    EXPECT_EQ(endpoint->GetEndpointName(), Platform::kTestMicrophoneName);
    EXPECT_EQ(endpoint->GetEndpointId(), Platform::kTestMicrophoneId);
    ASSERT_EQ(endpoint->GetFormatCount(), 2);
    const AudioFormatEntry *entry = nullptr;
    ASSERT_EQ(endpoint->GetFormat(1, &entry), S_OK);
    EXPECT_EQ(entry->name, "PCM");
    EXPECT_EQ(entry->mediaType, (Platform::MicrophoneFormat { "S16LE", 48000, 2, 16, false }));

    ASSERT_EQ(endpoint->SetFormatIndex(1), S_OK);
    const Platform::MicrophoneDevicePtr microphone = endpoint->GetMicrophone();
    Platform::MicrophoneCapture capture;
    std::atomic<std::size_t> bytes { 0 };
    std::atomic<bool> stereo { true };
    capture.SetSampleHandler([&](const Platform::MicrophoneSamples &samples) {
        bytes += samples.length;
        if (samples.format.channels != 2) stereo = false;
    });
    ASSERT_EQ(
        capture.Start([&] { return microphone->CreateElement(nullptr); }, entry->mediaType), S_OK);
    // A quarter of a second of 16-bit stereo.
    EXPECT_TRUE(RunMainContextUntil([&] { return bytes >= 48000; }));
    capture.Stop();
    EXPECT_TRUE(stereo);
}

} // namespace
} // namespace Zivi
