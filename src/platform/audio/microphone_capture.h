// The sound of a microphone as a GStreamer pipeline: the microphone's source element, caps
// naming the chosen format, and an appsink. There is no converter: the samples arrive as the
// source gives them in that format, and a format the source cannot give fails the start.
// The pipeline runs on the system's monotonic clock (a PulseAudio source would otherwise
// provide its own), so sample times compare with the camera's frame times.
//
// Threads: the samples reach the sample handler on the pipeline's streaming thread (the
// audio source's reading thread); an error after the start, for example the source removed
// from the sound server, reaches the error handler on the thread that runs the default GLib
// main context, with the pipeline already stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/status.h"
#include "platform/audio/microphone_device.h"

typedef struct _GstElement GstElement;

namespace Platform {

// The negotiated layout of the samples.
struct MicrophoneSampleFormat {
    int rate = 0;
    int channels = 0;
    int bits = 0; // per sample of one channel
    bool isFloat = false;

    friend bool operator==(const MicrophoneSampleFormat &, const MicrophoneSampleFormat &)
        = default;
};

// One buffer of interleaved samples.
struct MicrophoneSamples {
    const std::uint8_t *bytes = nullptr;
    std::size_t length = 0;
    // The buffer's running time in 100-ns units: 0 at the start of the capture.
    std::int64_t presentationTime = 0;
    // The running time plus the pipeline's base time, in nanoseconds of the system monotonic
    // clock (the one std::chrono::steady_clock reads); -1 when the buffer carries no time.
    std::int64_t captureTime = -1;
    MicrophoneSampleFormat format;
};

class MicrophoneCapture {
public:
    // Makes a new, floating source element (as gst_device_create_element does).
    using SourceFactory = std::function<GstElement *()>;
    // Called on the streaming thread. It must not call this capture's operations, and
    // whoever stops the capture or clears the handler must not hold a lock it takes.
    using SampleHandler = std::function<void(const MicrophoneSamples &samples)>;
    // Called on the default main context's thread with the reason; the handler may stop,
    // restart or destroy the capture.
    using ErrorHandler = std::function<void(const std::string &reason)>;

    MicrophoneCapture();
    ~MicrophoneCapture();
    MicrophoneCapture(const MicrophoneCapture &) = delete;
    MicrophoneCapture &operator=(const MicrophoneCapture &) = delete;

    // Replacing or clearing the handler returns after any call of the old one has returned.
    void SetSampleHandler(SampleHandler handler);
    void SetErrorHandler(ErrorHandler handler);

    // Builds the pipeline (stopping a running one first) and plays it, waiting a few
    // seconds at most for the first format or a failure. Without a format the source gives
    // raw samples of its own choice; a format's rate and channels of 0 leave them to the
    // source. S_OK; E_INVALIDARG for a format that is not raw audio; E_FAIL when the source
    // cannot be made or cannot stream, with the reason in the log.
    HRESULT Start(const SourceFactory &source, std::optional<MicrophoneFormat> format);
    // Stops and releases the pipeline; returns after the streaming thread has left the
    // sample handler.
    void Stop();
    bool IsRunning() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace Platform
