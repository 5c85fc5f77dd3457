// AudioEndpoint: one microphone of the list, with the formats it offers, each named from the
// format-name table, and the index of the format a recording asks for (0 at first). The
// record is made once from what the monitor reported and owned by the list; callers hold
// no reference and must not keep it past a change the list tells them of.
#pragma once

#include <QString>

#include <vector>

#include "base/status.h"
#include "media/devices/audio_interfaces.h"
#include "platform/audio/microphone_device.h"

namespace Zivi {

class AudioEndpoint {
public:
    explicit AudioEndpoint(Platform::MicrophoneDevicePtr microphone);
    AudioEndpoint(const AudioEndpoint &) = delete;
    AudioEndpoint &operator=(const AudioEndpoint &) = delete;

    // The sound server's name of the source, stable while it exists.
    const QString &GetEndpointId() const { return id_; }
    const QString &GetEndpointName() const { return name_; }
    int GetFormatCount() const { return static_cast<int>(formats_.size()); }
    // Hands out the entry (owned by the record); E_INVALIDARG when out is null or the index
    // is not below the count.
    HRESULT GetFormat(int index, const AudioFormatEntry **entry) const;
    int GetFormatIndex() const { return formatIndex_; }
    // E_INVALIDARG when the index is not below the count.
    HRESULT SetFormatIndex(int index);

    // The microphone the record was made from, whose device makes the capture's source.
    const Platform::MicrophoneDevicePtr &GetMicrophone() const { return microphone_; }

private:
    bool IsFormatIndex(int index) const;

    const Platform::MicrophoneDevicePtr microphone_;
    const QString id_;
    const QString name_;
    std::vector<AudioFormatEntry> formats_;
    int formatIndex_ = 0;
};

} // namespace Zivi
