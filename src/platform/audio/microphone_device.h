// One microphone as the device monitor reports it: the identifier and name the program lists
// it by, the formats it offers and the device its source element is made from.
//
// The identifier is the source's own name on the sound server, which stays the same while
// the source exists and across restarts of the program: the PulseAudio source name (the
// device's "internal-name"), PipeWire's "node.name", or the provider's "device.name"; the
// display name only when a provider gives none of these.
#pragma once

#include <QString>

#include <memory>
#include <vector>

typedef struct _GstCaps GstCaps;
typedef struct _GstDevice GstDevice;
typedef struct _GstElement GstElement;

namespace Platform {

// One format a microphone offers. subtype follows the camera capabilities' naming: the
// sample format for raw audio ("S16LE", "F32LE", ...), "MP3" for MPEG-1 layer 3, "MPEG" for
// other MPEG audio, "WMAudioV8" for WMA version 2, the media type's own name otherwise
// ("audio/x-alaw"). rate and channels are 0 when the source takes any value the server can
// give; bits is the sample width (0 for compressed formats).
struct MicrophoneFormat {
    QString subtype;
    int rate = 0;
    int channels = 0;
    int bits = 0;
    bool isFloat = false;

    friend bool operator==(const MicrophoneFormat &, const MicrophoneFormat &) = default;
};

// One entry per caps structure and value of its format, rate and channels lists, in the
// caps' order; a range gives 0 (any).
std::vector<MicrophoneFormat> MicrophoneFormatsFromCaps(const GstCaps *caps);

struct MicrophoneDevice {
    QString id;
    QString friendlyName; // the device's display name
    std::vector<MicrophoneFormat> formats;
    // The monitor's device, held with one reference.
    std::shared_ptr<GstDevice> device;

    // A new source element for this microphone (floating reference), null when the device
    // cannot make one.
    GstElement *CreateElement(const char *name) const;
};

using MicrophoneDevicePtr = std::shared_ptr<const MicrophoneDevice>;

MicrophoneDevice DescribeMicrophoneDevice(GstDevice *device);

// True for a source that records what an output device plays rather than a microphone.
// PulseAudio (and PipeWire's PulseAudio service) mark such a source with device.class
// "monitor"; PipeWire's own provider lists a sink's monitor with media.class "Audio/Sink".
bool IsOutputMonitor(GstDevice *device);

} // namespace Platform
