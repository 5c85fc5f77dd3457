// AudioEnumerator: the list of microphones a recording can take its sound from, with the
// document camera's own microphone first, and the listeners told when one comes or goes.
//
// The list is filled once, from the microphones present, in the system's order: an endpoint
// whose name, in upper case and with every space removed, contains "DOCUMENTCAMERA" goes to
// the front (so with several the last one found ends up first), any other to the end. A
// microphone that arrives later is appended whatever its name, and every listener is told
// (its index, kAudioEndpointAdded); one that goes is looked up by its identifier (the first
// with it, in list order), removed, and every listener told (its former index,
// kAudioEndpointRemoved). When the system's list cannot be read the list stays empty and no
// changes are followed.
//
// Thread: everything runs on the UI thread: the calls, and the changes, which the monitor
// delivers on that thread's main context. There are no locks. A listener that touches a
// window may do so directly, since it is called on the UI thread.
#pragma once

#include <memory>
#include <vector>

#include "base/com_ptr.h"
#include "media/devices/audio_endpoint.h"
#include "media/devices/audio_interfaces.h"
#include "platform/audio/microphone_monitor.h"

namespace Zivi {

class AudioEnumerator {
public:
    // Fills the list from `microphones`, which must outlive the enumerator, and follows its
    // changes.
    explicit AudioEnumerator(Platform::MicrophoneList &microphones);
    ~AudioEnumerator();
    AudioEnumerator(const AudioEnumerator &) = delete;
    AudioEnumerator &operator=(const AudioEnumerator &) = delete;

    int GetEndpointCount();
    // Hands out the record (owned by the list; no reference is added); E_INVALIDARG when
    // out is null or the index is not below the count.
    HRESULT GetEndpoint(int index, AudioEndpoint **endpoint);
    // E_INVALIDARG when null; otherwise takes a reference and appends.
    HRESULT AddListener(IAudioChangeListener *listener);
    // E_INVALIDARG when not added; otherwise removes it and releases the reference.
    HRESULT RemoveListener(IAudioChangeListener *listener);

private:
    void FillOnce();
    void OnChange(
        Platform::MicrophoneChange change, const Platform::MicrophoneDevicePtr &microphone);
    void Notify(int index, int change);

    Platform::MicrophoneList &microphones_;
    bool enumerated_ = false;
    bool following_ = false;
    std::vector<std::unique_ptr<AudioEndpoint>> endpoints_;
    std::vector<ComPtr<IAudioChangeListener>> listeners_;
};

// True when the name marks the document camera's own microphone.
bool IsDocumentCameraName(const QString &name);

// The process-wide list over the system's microphones, made and filled on the first call
// (on the UI thread: changes arrive on that thread's main context).
AudioEnumerator *GetAudioEnumerator();

} // namespace Zivi
