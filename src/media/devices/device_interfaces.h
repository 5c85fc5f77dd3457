// The camera list's interfaces: the process-wide device enumerator, a device entry, a
// capture format of a device, and the listener told when a camera arrives or goes.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "base/unknown.h"
#include "platform/camera/camera_device.h"

namespace Zivi {

// Device kinds; the interfaces take the kind as an integer (non-zero selects video).
inline constexpr int kDeviceKindAudio = 0;
inline constexpr int kDeviceKindVideo = 1;

// The change an IDeviceChangeListener is told of.
inline constexpr int kDeviceChangeNone = 0;
inline constexpr int kDeviceArrival = 1;
inline constexpr int kDeviceRemoval = 2;

// The media type of a capture format: what the capture code sets as caps on the camera's
// source ("MJPG" is image/jpeg), in place of a DirectShow media type. averageTimePerFrame
// is the frame interval in 100-ns units: the camera's first interval for the format until a
// frame rate is chosen (SetFrameRateIndex), 0 when the camera names none.
struct CaptureMediaType {
    QString subtype;
    int width = 0;
    int height = 0;
    std::int64_t averageTimePerFrame = 0;

    friend bool operator==(const CaptureMediaType &, const CaptureMediaType &) = default;
};

struct IFormatInfo : IUnknown {
    static constexpr IID kIid = MakeGuid("9672C18B-90C2-4B04-9B8E-62EBBDD133F4");

    // "MJPG,1920 x 1080": the subtype's label and the size.
    virtual const QString &GetDescription() = 0;
    // A copy of the media type, carrying the chosen frame interval.
    virtual HRESULT GetMediaType(CaptureMediaType *type) = 0;
    // Frames per second of the interval at index: 10,000,000 / interval, truncated.
    virtual HRESULT GetFrameRate(int index, int *rate) = 0;
    virtual int GetFrameRateIndex() = 0;
    // Stores the index and writes its interval into the media type.
    virtual HRESULT SetFrameRateIndex(int index) = 0;
};

struct IDeviceInfo : IUnknown {
    // A device entry answers the same identifier as a format entry.
    static constexpr IID kIid = IFormatInfo::kIid;

    // The camera the entry was made from, whose device makes the source element; E_FAIL
    // when the entry has none.
    virtual HRESULT GetMoniker(Platform::CameraDevicePtr *camera) = 0;
    virtual const QString &GetFriendlyName() = 0;
    // Upper case, with "VID_xxxx&PID_xxxx" (empty for audio devices).
    virtual const QString &GetDevicePath() = 0;
    virtual int GetWaveInId() = 0;
    virtual int GetFormatCount() = 0;
    virtual int GetCurrentFormatIndex() = 0;
    // The current format's media type; nullopt when the current index names no format.
    virtual std::optional<CaptureMediaType> GetCurrentMediaType() = 0;
    virtual HRESULT SetCurrentFormatIndex(int index) = 0;
    virtual HRESULT GetFormat(int index, IFormatInfo **format) = 0;
    // An opaque value for callers; nothing here reads it.
    virtual HRESULT SetTag(int tag) = 0;
    virtual int GetTag() = 0;
};

struct IDeviceChangeListener : IUnknown {
    static constexpr IID kIid = MakeGuid("5E0C7A12-8B4D-4F36-9C21-3D7A6B1E4F08");

    // change is kDeviceArrival or kDeviceRemoval with the entry concerned (valid for the
    // call; a listener that keeps it takes a reference), or kDeviceChangeNone with null.
    virtual HRESULT OnDeviceChange(int index, int change, IDeviceInfo *device) = 0;
};

struct IDeviceEnumerator : IUnknown {
    static constexpr IID kIid = MakeGuid("70DD70DD-7C1F-4A45-8267-5BAAD3027FAC");

    virtual int GetDeviceCount(int kind) = 0;
    // E_INVALIDARG outside 0 .. count - 1 (the out value is then null for the audio list).
    virtual HRESULT GetDevice(int index, int kind, IDeviceInfo **device) = 0;
    // Rebuilds the video list after a video source came or went and tells every listener of
    // the change found.
    virtual HRESULT HandleDeviceChange() = 0;
    virtual HRESULT AddListener(IDeviceChangeListener *listener) = 0;
    virtual HRESULT RemoveListener(IDeviceChangeListener *listener) = 0;
};

} // namespace Zivi
