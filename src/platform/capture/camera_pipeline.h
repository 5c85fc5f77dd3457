// The live picture of a camera as a GStreamer pipeline: the camera's source element with the
// chosen MJPG format set as caps, MJPG decoding and conversion to 32-bit BGRx, and then either
// the renderer plug-in's sink element or an appsink. Frames reach the frame handler on the
// streaming thread; the format is reported once per start; a camera lost while streaming is
// reported on the thread that runs the default GLib main context.
//
// States: Empty -> Initialised (Initialise) -> PreviewBuilt (BuildPreview) -> Previewing
// (Start); Stop goes back to PreviewBuilt, TearDown to Initialised, Free to Empty. Failures are
// traced to the log as " *** CCpatureDevice::<operation> <message> <status> ".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gst/gst.h>

#include "base/status.h"

namespace Platform {

// The MJPG format asked of the camera; the frame rate is a fraction (30/1, 15/1, 30000/1001).
struct CameraFormat {
    int width = 0;
    int height = 0;
    int framesNumerator = 0;
    int framesDenominator = 1;
};

// The format the camera streams, as negotiated; reported once per start.
struct CameraStreamFormat {
    int width = 0;
    int height = 0;
    std::int64_t frameInterval = 0; // 100-ns units; 0 when the rate is variable
};

// One frame: 32-bit BGRx, the top row first, rows packed to width * 4 bytes (a padded row
// stride of the decoder is removed before the frame is handed over).
struct CameraFrame {
    const std::uint8_t *pixels = nullptr;
    std::size_t length = 0; // stride * height
    int stride = 0; // bytes from one row to the next, always width * 4
    int width = 0;
    int height = 0;
    // When the camera took the frame: the buffer's running time plus the pipeline's base
    // time, in nanoseconds of the pipeline clock. That clock is the system monotonic clock
    // (the one std::chrono::steady_clock reads) unless an element of the pipeline provides
    // its own; -1 when the frame carries no time.
    std::int64_t captureTime = -1;
};

class CameraPipeline {
public:
    enum class State { Empty, Initialised, PreviewBuilt, Previewing };

    // Makes a new, floating source element (as gst_device_create_element does); null when
    // the camera cannot be made.
    using SourceFactory = std::function<GstElement *()>;
    // Called on the streaming thread for every frame. It must not call this pipeline's
    // operations, and whoever clears it or stops the pipeline must not hold a lock it takes.
    using FrameHandler = std::function<void(const CameraFrame &frame)>;
    // Called on the thread that runs Start, before the first frame is handed over. It must
    // not call this pipeline's operations.
    using FormatHandler = std::function<void(const CameraStreamFormat &format)>;
    // Called once on the default main context's thread when the camera stops streaming on
    // its own (an error, for example the camera unplugged, or the end of its stream); the
    // pipeline is already stopped by then, and the handler may free or reopen it.
    using LostHandler = std::function<void()>;

    // What the renderer element calls on its streaming thread with every frame: the sample
    // holds the buffer, the negotiated caps and, when the element has one, the segment.
    using RendererCallback = std::function<void(GstSample *sample)>;
    // Gives a renderer element just made the function to call with every frame; S_OK when
    // the element took it. The callback stays valid as long as the element lives.
    using RendererAttach = std::function<HRESULT(GstElement *renderer, RendererCallback callback)>;

    // rendererFactory names the renderer plug-in's sink element. When no element of that name
    // can be made, or attach is empty or fails, the preview ends in an appsink instead.
    explicit CameraPipeline(std::string rendererFactory = {}, RendererAttach attach = {});
    ~CameraPipeline();
    CameraPipeline(const CameraPipeline &) = delete;
    CameraPipeline &operator=(const CameraPipeline &) = delete;

    // Replacing or clearing the frame handler returns after any call of the old one has
    // returned; from then on the old handler is never called again.
    void SetFrameHandler(FrameHandler handler);
    void SetFormatHandler(FormatHandler handler);
    void SetLostHandler(LostHandler handler);

    // Starts from Empty (a pipeline already there is stopped and freed first): takes the
    // camera from source and opens it, asking for format as MJPG. Without a format the camera
    // streams MJPG when it offers it, its raw video otherwise, at the size it negotiates.
    // S_OK, or E_FAIL when the camera cannot be made or opened.
    HRESULT Initialise(const SourceFactory &source, std::optional<CameraFormat> format);
    // Adds the decoding, the conversion to BGRx and the renderer element or the appsink.
    // S_OK when built (or built already); E_FAIL when not initialised, previewing, or the
    // elements cannot be made or linked.
    HRESULT BuildPreview();
    // Plays and waits, a few seconds at most, for the camera to stream in the BGRx format or
    // fail; then reports the format and lets frames through. S_OK (also when previewing
    // already); E_FAIL when the preview is not built or the camera cannot stream the format,
    // with the reason in the log and the pipeline stopped, still usable.
    HRESULT Start();
    // Stops streaming; returns after the streaming thread has left the frame handler.
    HRESULT Stop();
    // Stops and removes what BuildPreview added.
    void TearDown();
    // Stops, tears down and releases the pipeline and the camera.
    void Free();

    State CurrentState() const;
    // True when the built preview ends in the renderer element rather than the appsink.
    bool UsesRenderer() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace Platform
