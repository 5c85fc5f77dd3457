/*
 * Keeps the process-wide microphone list. FillOnce reads the monitor once and then installs a
 * change handler. OnChange updates the list and tells the listeners through Notify. Endpoints are
 * owned by unique_ptr, so the pointers handed out stay valid until that endpoint is erased.
 */
#include "media/devices/audio_enumerator.h"

#include <algorithm>

namespace Zivi {

bool IsDocumentCameraName(const QString &name)
{
    // "Document Camera Mic" becomes "DOCUMENTCAMERAMIC", which matches; case and spacing are
    // ignored.
    return name.toUpper().remove(u' ').contains(u"DOCUMENTCAMERA");
}

AudioEnumerator::AudioEnumerator(Platform::MicrophoneList &microphones)
    : microphones_(microphones)
{
    FillOnce();
}

AudioEnumerator::~AudioEnumerator()
{
    if (following_) microphones_.SetChangeHandler(nullptr);
}

void AudioEnumerator::FillOnce()
{
    // enumerated_ is set before the read, so a failed read is not retried, and the change handler
    // is installed only after a successful one.
    if (enumerated_) return;
    enumerated_ = true;
    std::vector<Platform::MicrophoneDevicePtr> present;
    if (!microphones_.Microphones(&present)) return;
    for (Platform::MicrophoneDevicePtr &microphone : present) {
        auto endpoint = std::make_unique<AudioEndpoint>(std::move(microphone));
        const bool first = IsDocumentCameraName(endpoint->GetEndpointName());
        // Each match goes to the front in turn, so a later match ends up ahead of an earlier one.
        endpoints_.insert(first ? endpoints_.begin() : endpoints_.end(), std::move(endpoint));
    }
    following_ = true;
    microphones_.SetChangeHandler(
        [this](Platform::MicrophoneChange change, const Platform::MicrophoneDevicePtr &microphone) {
            OnChange(change, microphone);
        });
}

void AudioEnumerator::OnChange(
    Platform::MicrophoneChange change, const Platform::MicrophoneDevicePtr &microphone)
{
    if (change == Platform::MicrophoneChange::Added) {
        // A new microphone is appended whatever its name; the document-camera ordering applies
        // only to the first fill.
        endpoints_.push_back(std::make_unique<AudioEndpoint>(microphone));
        Notify(static_cast<int>(endpoints_.size()) - 1, kAudioEndpointAdded);
        return;
    }
    const auto found = std::find_if(
        endpoints_.begin(), endpoints_.end(), [&](const std::unique_ptr<AudioEndpoint> &endpoint) {
            return endpoint->GetEndpointId() == microphone->id;
        });
    // A removal for an id not in the list is ignored, and no listener is told.
    if (found == endpoints_.end()) return;
    const int index = static_cast<int>(found - endpoints_.begin());
    endpoints_.erase(found);
    Notify(index, kAudioEndpointRemoved);
}

void AudioEnumerator::Notify(int index, int change)
{
    // A listener may remove itself or another while being told.
    const std::vector<ComPtr<IAudioChangeListener>> listeners = listeners_;
    for (const ComPtr<IAudioChangeListener> &listener : listeners)
        listener->OnAudioDeviceChange(index, change);
}

int AudioEnumerator::GetEndpointCount()
{
    // After the constructor has run, this call does nothing further; GetEndpoint relies on it for
    // its bound.
    FillOnce();
    return static_cast<int>(endpoints_.size());
}

HRESULT AudioEnumerator::GetEndpoint(int index, AudioEndpoint **endpoint)
{
    if (!endpoint || index < 0 || index >= GetEndpointCount()) return E_INVALIDARG;
    *endpoint = endpoints_[static_cast<std::size_t>(index)].get();
    return S_OK;
}

HRESULT AudioEnumerator::AddListener(IAudioChangeListener *listener)
{
    if (!listener) return E_INVALIDARG;
    listeners_.emplace_back(listener);
    return S_OK;
}

HRESULT AudioEnumerator::RemoveListener(IAudioChangeListener *listener)
{
    const auto found = std::find_if(listeners_.begin(), listeners_.end(),
        [&](const ComPtr<IAudioChangeListener> &held) { return held.Get() == listener; });
    if (found == listeners_.end()) return E_INVALIDARG;
    listeners_.erase(found);
    return S_OK;
}

AudioEnumerator *GetAudioEnumerator()
{
    // Function-local statics are built on the first call and destroyed in reverse order, so the
    // monitor outlives the enumerator that clears its handler.
    static Platform::MicrophoneMonitor monitor;
    static AudioEnumerator enumerator(monitor);
    return &enumerator;
}

} // namespace Zivi
