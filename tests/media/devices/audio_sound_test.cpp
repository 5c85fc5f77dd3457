// The microphone list over GStreamer's real device monitor, against a PulseAudio daemon of
// the test's own whose sources the test loads and unloads.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <memory>

#include "audio_fixtures.h"
#include "main_context_wait.h"
#include "private_pulse.h"

namespace Zivi {
namespace {

using namespace audio_fixtures;
using Testing::PrivatePulseAudio;

// One private PulseAudio daemon serves the whole suite; each test checks that it runs and leaves
// none of its own modules loaded.
class AudioSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pulse_ = new PrivatePulseAudio; }
    static void TearDownTestSuite()
    {
        delete pulse_;
        pulse_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(pulse_->IsRunning()); }
    void TearDown() override { UnloadAll(); }

    void UnloadAll()
    {
        // Unloaded newest first, the reverse of loading.
        for (auto index = modules_.rbegin(); index != modules_.rend(); ++index)
            pulse_->UnloadModule(*index);
        modules_.clear();
    }

    // A null source with the description, unloaded when the test ends; its index.
    int AddSource(const QString &name, const QString &description, const char *format = "s16le")
    {
        // The description is quoted so that a name with spaces stays one module argument.
        const int index = pulse_->LoadModule("module-null-source",
            { "source_name=" + name, "description=\"" + description + "\"",
                QStringLiteral("format=") + format });
        EXPECT_GE(index, 0) << name.toStdString();
        // Only loaded modules are recorded, so UnloadAll never gets a failed index.
        if (index >= 0) modules_.push_back(index);
        return index;
    }

    static PrivatePulseAudio *pulse_;
    std::vector<int> modules_;
};

PrivatePulseAudio *AudioSoundTest::pulse_ = nullptr;

TEST_F(AudioSoundTest, ListsTheDocumentCameraMicrophoneFirstWhateverTheOrder)
{
    struct Case {
        QString camera;
        int position; // among the sources loaded, which the server lists in that order
    };
    const Case cases[] = { { "Document Camera Microphone", 2 }, { "document camera microphone", 0 },
        { "DocumentCamera Microphone", 1 } };
    // In each case the camera source takes the slot at position and the two others fill the
    // remaining slots in order; with position 0 the order is camera, USB Microphone, Line In.
    for (const Case &c : cases) {
        QStringList others = { "USB Microphone", "Line In" };
        for (int i = 0; i < 3; ++i) {
            if (i == c.position)
                AddSource("camera", c.camera);
            else
                AddSource(QStringLiteral("other%1").arg(i), others.takeFirst());
        }
        // Made after the sources are loaded, so the first fill sees all three and can move the
        // camera to the front.
        Platform::MicrophoneMonitor monitor;
        AudioEnumerator enumerator(monitor);
        const QStringList listed = EndpointNames(enumerator);
        ASSERT_EQ(listed.size(), 3) << listed.join(", ").toStdString();
        EXPECT_EQ(listed[0], c.camera);
        AudioEndpoint *first = nullptr;
        ASSERT_EQ(enumerator.GetEndpoint(0, &first), S_OK);
        // The endpoint identifier is the source name given at loading.
        EXPECT_EQ(first->GetEndpointId(), "camera");
        // Unloaded now rather than at TearDown, so the next case can reuse the source name camera
        // and starts with no sources.
        UnloadAll();
    }
}

TEST_F(AudioSoundTest, FollowsSourcesLoadedAndUnloadedAfterTheStart)
{
    AddSource("first", "First Microphone");
    AddSource("second", "Second Microphone");
    AddSource("third", "Third Microphone");
    Platform::MicrophoneMonitor monitor;
    AudioEnumerator enumerator(monitor);
    ASSERT_EQ(enumerator.GetEndpointCount(), 3);
    const QStringList before = EndpointNames(enumerator);
    std::vector<AudioChange> journal;
    const auto listener = MakeAudioListener(&journal);
    // The listener is added after the first fill, so the three existing sources bring no records.
    ASSERT_EQ(enumerator.AddListener(listener.Get()), S_OK);

    // Appended even with the document-camera word, and no output's monitor comes with a sink.
    const int sink = pulse_->LoadModule("module-null-sink", { "sink_name=speakers" });
    ASSERT_GE(sink, 0);
    modules_.push_back(sink);
    AddSource("late", "Document Camera Microphone");
    // Device-monitor messages arrive through the main context, which is run until a change is
    // recorded.
    ASSERT_TRUE(RunMainContextUntil([&] { return !journal.empty(); }));
    // Index 3 is the end of the list: the later document camera is appended, and the sink's
    // monitor brings no second record.
    EXPECT_EQ(journal, (std::vector<AudioChange> { { 3, kAudioEndpointAdded, 0 } }));
    EXPECT_EQ(EndpointNames(enumerator), before + QStringList { "Document Camera Microphone" });

    AudioEndpoint *third = nullptr;
    ASSERT_EQ(enumerator.GetEndpoint(2, &third), S_OK);
    // modules_ holds first, second, third, sink and late; index 1 is the Second Microphone, erased
    // from modules_ so that TearDown does not unload it again.
    ASSERT_EQ(pulse_->UnloadModule(modules_[1]), true);
    modules_.erase(modules_.begin() + 1);
    ASSERT_TRUE(RunMainContextUntil([&] { return journal.size() >= 2; }));
    EXPECT_EQ(journal[1], (AudioChange { 1, kAudioEndpointRemoved, 0 }));
    // First, Third and the late source remain; the third's endpoint moved from index 2 to 1
    // unchanged.
    EXPECT_EQ(enumerator.GetEndpointCount(), 3);
    AudioEndpoint *second = nullptr;
    ASSERT_EQ(enumerator.GetEndpoint(1, &second), S_OK);
    EXPECT_EQ(second, third);
    EXPECT_FALSE(EndpointNames(enumerator).contains(before[1]));
    EXPECT_EQ(enumerator.RemoveListener(listener.Get()), S_OK);
}

TEST_F(AudioSoundTest, NamesTheFormatsOfAServersSource)
{
    AddSource("floaty", "Float Microphone", "float32le");
    Platform::MicrophoneMonitor monitor;
    AudioEnumerator enumerator(monitor);
    ASSERT_EQ(enumerator.GetEndpointCount(), 1);
    AudioEndpoint *endpoint = nullptr;
    ASSERT_EQ(enumerator.GetEndpoint(0, &endpoint), S_OK);
    QStringList names;
    QStringList subtypes;
    for (int i = 0; i < endpoint->GetFormatCount(); ++i) {
        const AudioFormatEntry *entry = nullptr;
        ASSERT_EQ(endpoint->GetFormat(i, &entry), S_OK);
        names.append(entry->name);
        subtypes.append(entry->mediaType.subtype);
    }
    // The server converts to any of its formats; each is named by its kind.
    ASSERT_TRUE(subtypes.contains("S16LE") && subtypes.contains("F32LE"));
    EXPECT_EQ(names[subtypes.indexOf("S16LE")], "PCM");
    EXPECT_EQ(names[subtypes.indexOf("F32LE")], "IEEE_FLOAT");
    // S16BE and alaw are expected among the converted formats too, and both have no name.
    EXPECT_EQ(names[subtypes.indexOf("S16BE")], "");
    EXPECT_EQ(names[subtypes.indexOf("audio/x-alaw")], "");
}

} // namespace
} // namespace Zivi
