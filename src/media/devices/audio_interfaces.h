// The microphone list's interfaces: an endpoint's format entry, and the listener told when a
// microphone becomes available or goes away.
#pragma once

#include <QString>

#include "base/unknown.h"
#include "platform/audio/microphone_device.h"

namespace Zivi {

// The change an IAudioChangeListener is told of.
inline constexpr int kAudioEndpointAdded = 1;
inline constexpr int kAudioEndpointRemoved = 2;

// One format of an endpoint: its name from the format-name table (format_names.h) and the
// format the capture asks the microphone for, in place of a Media Foundation media type.
struct AudioFormatEntry {
    QString name;
    Platform::MicrophoneFormat mediaType;
};

struct IAudioChangeListener : IUnknown {
    static constexpr IID kIid = MakeGuid("3C8E51A4-7B2D-4E19-A6F0-95D4C2B8E731");

    // change is kAudioEndpointAdded with the new endpoint's index (the last), or
    // kAudioEndpointRemoved with the index the endpoint had. Called on the UI thread, in
    // the order the listeners were added.
    virtual HRESULT OnAudioDeviceChange(int index, int change) = 0;
};

} // namespace Zivi
