// What the microphone-list tests share: a microphone list the test changes by hand, a
// listener that records, and the names the list shows in its order.
#pragma once

#include <QStringList>

#include <functional>
#include <vector>

#include "base/shared_object.h"
#include "media/devices/audio_enumerator.h"

namespace Zivi::audio_fixtures {

// Builds a shared microphone from the id, name and formats, with a null last member.
inline Platform::MicrophoneDevicePtr Microphone(
    const QString &id, const QString &name, std::vector<Platform::MicrophoneFormat> formats = {})
{
    return std::make_shared<Platform::MicrophoneDevice>(
        Platform::MicrophoneDevice { id, name, std::move(formats), nullptr });
}

// A microphone list the test controls directly. Microphones reports present only while readable is
// true, and otherwise returns an empty list and false.
class HandMicrophoneList : public Platform::MicrophoneList {
public:
    bool Microphones(std::vector<Platform::MicrophoneDevicePtr> *microphones) override
    {
        *microphones = readable ? present : std::vector<Platform::MicrophoneDevicePtr> {};
        return readable;
    }
    // Keeps the one handler last set, replacing any earlier one. Change forwards to it only when
    // one is set.
    void SetChangeHandler(ChangeHandler changed) override { handler = std::move(changed); }

    // Announces a change as the monitor does.
    void Change(Platform::MicrophoneChange change, const Platform::MicrophoneDevicePtr &microphone)
    {
        if (handler) handler(change, microphone);
    }

    std::vector<Platform::MicrophoneDevicePtr> present;
    bool readable = true;
    ChangeHandler handler;
};

struct AudioChange {
    int index;
    int change;
    int listener; // which listener was told, for the order
    // The defaulted equality lets a test compare whole journals with EXPECT_EQ.
    friend bool operator==(const AudioChange &, const AudioChange &) = default;
};

// Appends each change, tagged with its id, to the shared journal when one is attached, and always
// returns S_OK.
class RecordingAudioListenerImpl : public IAudioChangeListener {
public:
    using Interfaces = InterfaceList<IAudioChangeListener>;

    HRESULT OnAudioDeviceChange(int index, int change) override
    {
        if (journal) journal->push_back({ index, change, id });
        return S_OK;
    }

    std::vector<AudioChange> *journal = nullptr;
    int id = 0;
};

// Creates the listener through SharedObject and attaches the journal and id, so several listeners
// can write into one journal in call order.
inline ComPtr<RecordingAudioListenerImpl> MakeAudioListener(
    std::vector<AudioChange> *journal, int id = 0)
{
    ComPtr<RecordingAudioListenerImpl> listener;
    SharedObject<RecordingAudioListenerImpl>::CreateObject(&listener);
    listener->journal = journal;
    listener->id = id;
    return listener;
}

inline QStringList EndpointNames(AudioEnumerator &enumerator)
{
    QStringList names;
    // Endpoints that fail to come back are skipped, so the list can be shorter than the count.
    for (int i = 0; i < enumerator.GetEndpointCount(); ++i) {
        AudioEndpoint *endpoint = nullptr;
        if (SUCCEEDED(enumerator.GetEndpoint(i, &endpoint)))
            names.append(endpoint->GetEndpointName());
    }
    return names;
}

} // namespace Zivi::audio_fixtures
