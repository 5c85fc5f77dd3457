// The microphone list's rules on a list the test changes by hand: the document camera's
// microphone first at the first fill, later arrivals appended, removals by identifier, the
// listeners, the format names and the argument checks.
#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "media/devices/format_names.h"

namespace Zivi {
namespace {

using namespace audio_fixtures;
using Platform::MicrophoneChange;

// In these cases a name counts when, with spaces dropped and case ignored, it holds
// documentcamera: "Doc U Ment Cam Era" counts, while "Document-Camera Mic" keeps its place. An
// empty system list gives an empty list.
TEST(AudioListTest, PutsTheDocumentCameraMicrophoneFirstAtTheFirstFill)
{
    // systemOrder is the order the system reports; listed is the order expected after the first
    // fill.
    struct Case {
        QStringList systemOrder;
        QStringList listed;
    };
    const Case cases[] = {
        { { "USB Mic", "Line In", "Document Camera Microphone" },
            { "Document Camera Microphone", "USB Mic", "Line In" } },
        { { "USB Mic", "document camera microphone" },
            { "document camera microphone", "USB Mic" } },
        { { "Line In", "DocumentCamera Audio" }, { "DocumentCamera Audio", "Line In" } },
        { { "Line In", "documentcamera" }, { "documentcamera", "Line In" } },
        { { "Line In", "Doc U Ment Cam Era" }, { "Doc U Ment Cam Era", "Line In" } },
        // Not the word: a hyphen is no space.
        { { "Line In", "Document-Camera Mic" }, { "Line In", "Document-Camera Mic" } },
        // Each one found goes in front of those before it.
        { { "Document Camera A", "USB Mic", "Document Camera B" },
            { "Document Camera B", "Document Camera A", "USB Mic" } },
        { {}, {} },
    };
    for (const Case &c : cases) {
        HandMicrophoneList list;
        for (const QString &name : c.systemOrder)
            list.present.push_back(Microphone(name.toLower(), name));
        AudioEnumerator enumerator(list);
        EXPECT_EQ(EndpointNames(enumerator), c.listed) << c.systemOrder.join(", ").toStdString();
    }
}

// Two listeners are added before the change, so one arrival yields one record per listener, in the
// order they were added.
TEST(AudioListTest, AppendsArrivalsAndTellsTheListenersInTheirOrder)
{
    HandMicrophoneList list;
    list.present = { Microphone("usb", "USB Mic"), Microphone("line", "Line In") };
    AudioEnumerator enumerator(list);
    std::vector<AudioChange> journal;
    const auto first = MakeAudioListener(&journal, 1);
    const auto second = MakeAudioListener(&journal, 2);
    ASSERT_EQ(enumerator.AddListener(first.Get()), S_OK);
    ASSERT_EQ(enumerator.AddListener(second.Get()), S_OK);

    // Arriving after the first fill, the document-camera microphone goes to the end at index 2
    // rather than to the front.
    list.Change(MicrophoneChange::Added, Microphone("cam", "Document Camera Microphone"));
    EXPECT_EQ(EndpointNames(enumerator),
        (QStringList { "USB Mic", "Line In", "Document Camera Microphone" }));
    // Each record reads index, change, listener: index 2 with change 1 for an addition, heard
    // first by listener 1, then by listener 2.
    EXPECT_EQ(journal, (std::vector<AudioChange> { { 2, 1, 1 }, { 2, 1, 2 } }));

    // The same source becoming available again is listed twice.
    list.Change(MicrophoneChange::Added, Microphone("usb", "USB Mic"));
    // The repeated identifier usb is not merged, so the count goes from three to four.
    EXPECT_EQ(enumerator.GetEndpointCount(), 4);
    EXPECT_EQ(journal.back(), (AudioChange { 3, 1, 2 }));
}

TEST(AudioListTest, RemovesByIdentifierAndShiftsTheLaterOnes)
{
    HandMicrophoneList list;
    list.present = { Microphone("a", "A"), Microphone("b", "B"), Microphone("c", "C") };
    AudioEnumerator enumerator(list);
    std::vector<AudioChange> journal;
    // Made without an id, so its records carry 0.
    const auto listener = MakeAudioListener(&journal);
    ASSERT_EQ(enumerator.AddListener(listener.Get()), S_OK);
    // Holds C's endpoint, at index 2 before the removal, to compare with afterwards.
    AudioEndpoint *third = nullptr;
    ASSERT_EQ(enumerator.GetEndpoint(2, &third), S_OK);

    // A removal names the source; the record is found by its identifier.
    list.Change(MicrophoneChange::Removed, Microphone("b", "renamed since"));
    // One record: index 1, where B stood, with change 2 for a removal.
    EXPECT_EQ(journal, (std::vector<AudioChange> { { 1, 2, 0 } }));
    EXPECT_EQ(EndpointNames(enumerator), (QStringList { "A", "C" }));
    AudioEndpoint *second = nullptr;
    ASSERT_EQ(enumerator.GetEndpoint(1, &second), S_OK);
    // C moved from index 2 to 1 as the same endpoint object, not a rebuilt one.
    EXPECT_EQ(second, third);

    // An identifier not in the list changes nothing and tells no listener.
    list.Change(MicrophoneChange::Removed, Microphone("unknown", "Unknown"));
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(enumerator.GetEndpointCount(), 2);
}

// A listener that removes itself inside its callback must not keep the next listener from hearing
// the same change.
TEST(AudioListTest, ARemovingListenerDoesNotStopTheOthers)
{
    HandMicrophoneList list;
    AudioEnumerator enumerator(list);
    std::vector<AudioChange> journal;
    const auto second = MakeAudioListener(&journal, 2);
    struct Leaving : RecordingAudioListenerImpl {
        HRESULT OnAudioDeviceChange(int index, int change) override
        {
            // Removing itself before recording still lets this call finish, because the ComPtr
            // first keeps the object alive after the enumerator drops its reference.
            owner->RemoveListener(this);
            return RecordingAudioListenerImpl::OnAudioDeviceChange(index, change);
        }
        AudioEnumerator *owner = nullptr;
    };
    ComPtr<Leaving> first;
    ASSERT_EQ(SharedObject<Leaving>::CreateObject(&first), S_OK);
    first->journal = &journal;
    first->id = 1;
    first->owner = &enumerator;
    ASSERT_EQ(enumerator.AddListener(first.Get()), S_OK);
    ASSERT_EQ(enumerator.AddListener(second.Get()), S_OK);

    list.Change(MicrophoneChange::Added, Microphone("a", "A"));
    list.Change(MicrophoneChange::Added, Microphone("b", "B"));
    // Listener 1 hears only the first addition, at index 0; listener 2 hears both, A at 0 and B at
    // 1.
    EXPECT_EQ(journal, (std::vector<AudioChange> { { 0, 1, 1 }, { 0, 1, 2 }, { 1, 1, 2 } }));
}

TEST(AudioListTest, HoldsAListenerFromAddingToRemoving)
{
    HandMicrophoneList list;
    auto enumerator = std::make_unique<AudioEnumerator>(list);
    const auto listener = MakeAudioListener(nullptr);
    // AddRef followed by Release returns the count as it stood, measuring it without changing it.
    const auto references = [&] {
        listener->AddRef();
        return listener->Release();
    };
    const ULONG alone = references();
    ASSERT_EQ(enumerator->AddListener(listener.Get()), S_OK);
    EXPECT_EQ(references(), alone + 1);
    ASSERT_EQ(enumerator->RemoveListener(listener.Get()), S_OK);
    EXPECT_EQ(references(), alone);
    // A listener that is not registered, and a null one, are both refused.
    EXPECT_EQ(enumerator->RemoveListener(listener.Get()), E_INVALIDARG);
    EXPECT_EQ(enumerator->AddListener(nullptr), E_INVALIDARG);

    ASSERT_EQ(enumerator->AddListener(listener.Get()), S_OK);
    // Destroying the enumerator releases the listener it still held and clears the change handler
    // on the list.
    enumerator.reset();
    EXPECT_EQ(references(), alone);
    EXPECT_FALSE(list.handler);
}

TEST(AudioListTest, RefusesIndicesOutsideTheListAndNullOutputs)
{
    HandMicrophoneList list;
    // One microphone with two formats named by subtype; the other fields are passed through and
    // compared whole below.
    list.present = { Microphone(
        "usb", "USB Mic", { { "S16LE", 0, 0, 16, false }, { "F32LE", 0, 0, 32, true } }) };
    AudioEnumerator enumerator(list);
    AudioEndpoint *endpoint = nullptr;
    // A null output, -1, and an index equal to the count are all refused.
    EXPECT_EQ(enumerator.GetEndpoint(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(enumerator.GetEndpoint(-1, &endpoint), E_INVALIDARG);
    EXPECT_EQ(enumerator.GetEndpoint(1, &endpoint), E_INVALIDARG);
    ASSERT_EQ(enumerator.GetEndpoint(0, &endpoint), S_OK);
    EXPECT_EQ(endpoint->GetEndpointId(), "usb");

    const AudioFormatEntry *entry = nullptr;
    EXPECT_EQ(endpoint->GetFormat(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(endpoint->GetFormat(2, &entry), E_INVALIDARG);
    EXPECT_EQ(endpoint->GetFormat(-1, &entry), E_INVALIDARG);
    EXPECT_EQ(endpoint->GetFormatIndex(), 0);
    EXPECT_EQ(endpoint->SetFormatIndex(2), E_INVALIDARG);
    EXPECT_EQ(endpoint->SetFormatIndex(-1), E_INVALIDARG);
    EXPECT_EQ(endpoint->GetFormatIndex(), 0);
    ASSERT_EQ(endpoint->SetFormatIndex(1), S_OK);
    EXPECT_EQ(endpoint->GetFormatIndex(), 1);
    ASSERT_EQ(endpoint->GetFormat(1, &entry), S_OK);
    // The name comes from the subtype through the format table, so F32LE gives IEEE_FLOAT, while
    // mediaType keeps the microphone's own format.
    EXPECT_EQ(entry->name, "IEEE_FLOAT");
    EXPECT_EQ(entry->mediaType, (Platform::MicrophoneFormat { "F32LE", 0, 0, 32, true }));
}

TEST(AudioListTest, AnUnreadableSystemListStaysEmptyAndUnfollowed)
{
    HandMicrophoneList list;
    list.present = { Microphone("usb", "USB Mic") };
    list.readable = false;
    AudioEnumerator enumerator(list);
    // When the system list cannot be read, the enumerator lists nothing and sets no change
    // handler, so later changes are not followed.
    EXPECT_EQ(enumerator.GetEndpointCount(), 0);
    EXPECT_FALSE(list.handler);
}

TEST(FormatNamesTest, NamesEachSubtypeByTheTable)
{
    const std::pair<const char *, const char *> cases[] = {
        { "MJPG", "MJPG" },
        { "BGRx", "RGB32" },
        { "BGRA", "RGB32" },
        { "BGR", "RGB24" },
        { "YUY2", "YUY2" },
        { "NV12", "NV12" },
        { "MP3", "MP3" },
        { "MPEG", "MPEG" },
        { "U8", "PCM" },
        { "S16LE", "PCM" },
        { "S24LE", "PCM" },
        { "S24_32LE", "PCM" },
        { "S32LE", "PCM" },
        { "WMAudioV8", "WMAudioV8" },
        { "F32LE", "IEEE_FLOAT" },
        { "F64LE", "IEEE_FLOAT" },
        { "S16BE", "" },
        { "F32BE", "" },
        { "S8", "" },
        { "audio/x-alaw", "" },
        { "", "" },
    };
    for (const auto &[subtype, name] : cases)
        EXPECT_EQ(FormatNameOf(subtype), name) << subtype;
    // The cases use ten distinct non-empty names; the table's last entry has an empty name, the
    // same result the unlisted subtypes get.
    ASSERT_EQ(FormatNameTable().size(), 11u);
    EXPECT_STREQ(FormatNameTable().back().name, "");
}

} // namespace
} // namespace Zivi
