/*
 * Builds one microphone record: it copies the id and the friendly name, and turns each offered
 * format into an entry named through FormatNameOf. GetFormat and SetFormatIndex bound-check with
 * IsFormatIndex. SetFormatIndex only stores the index.
 */
#include "media/devices/audio_endpoint.h"

#include "media/devices/format_names.h"

namespace Zivi {

// The microphone is dereferenced for its id and name, so it must not be null.
AudioEndpoint::AudioEndpoint(Platform::MicrophoneDevicePtr microphone)
    : microphone_(std::move(microphone))
    , id_(microphone_->id)
    , name_(microphone_->friendlyName)
{
    for (const Platform::MicrophoneFormat &format : microphone_->formats)
        formats_.push_back({ FormatNameOf(format.subtype), format });
}

bool AudioEndpoint::IsFormatIndex(int index) const
{
    return index >= 0 && index < GetFormatCount();
}

HRESULT AudioEndpoint::GetFormat(int index, const AudioFormatEntry **entry) const
{
    if (!entry || !IsFormatIndex(index)) return E_INVALIDARG;
    *entry = &formats_[static_cast<std::size_t>(index)];
    return S_OK;
}

HRESULT AudioEndpoint::SetFormatIndex(int index)
{
    if (!IsFormatIndex(index)) return E_INVALIDARG;
    formatIndex_ = index;
    return S_OK;
}

} // namespace Zivi
