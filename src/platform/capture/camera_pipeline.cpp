/*
 * Builds and runs a GStreamer pipeline that takes a camera source, decodes MJPG when the camera
 * offers it, converts to BGRx, and hands each frame to a handler through either a renderer element
 * or an appsink. The Impl's Locked methods move its state from Empty through Initialised and
 * PreviewBuilt to Previewing, called in the order Initialise, BuildPreview, Start; Stop, TearDown
 * and Free each step back. A CameraStream shared with the streaming-thread callbacks carries the
 * frame handler, the negotiated format and the start outcome that Start waits for. An error or end
 * of stream while previewing stops the pipeline and calls the lost handler.
 */
#include "platform/capture/camera_pipeline.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <gst/video/video.h>

#include "base/log.h"
#include "platform/gstreamer/appsink_delivery.h"
#include "platform/gstreamer/pipeline_bus.h"
#include "platform/gstreamer/stream_start.h"

namespace Platform {

namespace {

// The MJPG decoder, chosen by bench/capture/camera_pipeline_bench on 1080p frames: jpegdec
// (I420) then videoconvert to BGRx takes 5 to 6 ms of processor time a frame, avdec_mjpeg then
// videoconvert 7.4 (4:2:0) to 9.5-11 ms (4:2:2). jpegdec does not write BGRx itself for YCbCr
// pictures.
constexpr const char *kDecoder = "jpegdec";

// How long Start waits for the camera to stream or fail.
constexpr auto kStartTimeout = std::chrono::seconds(5);

void Trace(const char *operation, const char *message, HRESULT hr)
{
    // Logs the operation and message with the status as a signed decimal.
    Zivi::WriteLog(" *** CCpatureDevice::%s %s %d ", operation, message, hr);
}

GstPad *FirstSourcePad(GstElement *element)
{
    // gst_element_get_static_pad returns a new reference, and so does the iterator branch, so the
    // caller unreferences the pad either way.
    if (GstPad *pad = gst_element_get_static_pad(element, "src")) return pad;
    GstPad *found = nullptr;
    GstIterator *pads = gst_element_iterate_src_pads(element);
    GValue item = G_VALUE_INIT;
    // Only the first pad is taken; an empty iterator, a resync or an error leaves null.
    if (gst_iterator_next(pads, &item) == GST_ITERATOR_OK)
        found = GST_PAD(gst_object_ref(g_value_get_object(&item)));
    g_value_unset(&item);
    gst_iterator_free(pads);
    return found;
}

// True when the source, opened, offers MJPG in any size.
bool OffersMjpg(GstElement *source)
{
    GstPad *pad = FirstSourcePad(source);
    if (!pad) return false;
    GstCaps *offered = gst_pad_query_caps(pad, nullptr);
    GstCaps *mjpg = gst_caps_new_empty_simple("image/jpeg");
    // True when any offered structure is image/jpeg, whatever its size or rate.
    const bool offers = gst_caps_can_intersect(offered, mjpg);
    gst_caps_unref(mjpg);
    gst_caps_unref(offered);
    gst_object_unref(pad);
    return offers;
}

// What the streaming threads reach: the frame handler and the outcome of a start. The
// elements' callbacks each hold a reference, so a late call never meets a freed object.
struct CameraStream : StreamStart {
    // Frames pass only between a successful start's format report and the next stop.
    std::atomic<bool> passing { false };
    std::mutex handlerLock; // held while the handler runs
    CameraPipeline::FrameHandler handler;
    std::vector<std::uint8_t> packed; // rows without padding; used under handlerLock

    CameraStreamFormat format; // set with the start's outcome

    void SetHandler(CameraPipeline::FrameHandler next)
    {
        // The lock waits out a handler call in progress, so once SetHandler(nullptr) returns the
        // old handler is never called again.
        std::lock_guard guard(handlerLock);
        handler = std::move(next);
    }

    void Negotiated(GstCaps *caps)
    {
        GstVideoInfo info;
        // Caps that do not describe video are ignored, and the start keeps waiting.
        if (!gst_video_info_from_caps(&info, caps)) return;
        CameraStreamFormat negotiated;
        negotiated.width = GST_VIDEO_INFO_WIDTH(&info);
        negotiated.height = GST_VIDEO_INFO_HEIGHT(&info);
        const int numerator = GST_VIDEO_INFO_FPS_N(&info);
        const int denominator = GST_VIDEO_INFO_FPS_D(&info);
        // The interval is in 100-ns units: 30/1 frames a second gives 10 000 000 × 1 / 30 = 333
        // 333, rounded down; a rate numerator of 0 gives 0.
        negotiated.frameInterval = numerator > 0
            ? std::int64_t(gst_util_uint64_scale_int(10000000, denominator, numerator))
            : 0;
        // The format is written by the callback handed to Settle, the same call that marks the
        // start Streaming; StartLocked reads it once Wait returns.
        Settle(Outcome::Streaming, {}, [&] { format = negotiated; });
    }

    void Deliver(GstElement *sink, GstSample *sample)
    {
        // Checked here to skip the mapping when frames are not passing, and checked again under
        // the lock, since Stop may clear it in the meantime.
        if (!passing.load()) return;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        GstCaps *caps = gst_sample_get_caps(sample);
        GstVideoInfo info;
        // Samples other than BGRx video are dropped.
        if (!buffer || !caps || !gst_video_info_from_caps(&info, caps)
            || GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx)
            return;
        // Maps through the buffer's video meta when it has one, so a decoder's padded row
        // stride is honoured.
        GstVideoFrame mapped;
        if (!gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READ)) return;
        CameraFrame frame;
        frame.width = GST_VIDEO_FRAME_WIDTH(&mapped);
        frame.height = GST_VIDEO_FRAME_HEIGHT(&mapped);
        // The handler always sees rows packed at width × 4 bytes: 1920 pixels wide and 1080 high
        // give stride 7680 and length 8 294 400.
        frame.stride = frame.width * 4;
        frame.length = std::size_t(frame.stride) * std::size_t(frame.height);
        frame.captureTime = CaptureTime(sink, sample, buffer);
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0);
        const auto *rows
            = static_cast<const std::uint8_t *>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0));
        {
            std::lock_guard guard(handlerLock);
            if (handler && passing.load()) {
                frame.pixels = rows;
                // A padded stride, e.g. 7744 bytes for 1920 pixels, is copied row by row into
                // packed; an unpadded one passes the mapped memory itself.
                if (stride != frame.stride) {
                    packed.resize(frame.length);
                    for (int y = 0; y < frame.height; ++y)
                        std::memcpy(&packed[std::size_t(y) * std::size_t(frame.stride)],
                            rows + std::ptrdiff_t(y) * stride, std::size_t(frame.stride));
                    frame.pixels = packed.data();
                }
                // frame.pixels is valid only during this call: afterwards the mapping is released
                // and packed is reused, so a handler copies whatever it keeps.
                handler(frame);
            }
        }
        gst_video_frame_unmap(&mapped);
    }

    static std::int64_t CaptureTime(GstElement *sink, GstSample *sample, GstBuffer *buffer)
    {
        // Example: a timestamp of 2 s in a time segment with start and base 0, and a base time of
        // 100 s, gives 102 s on the pipeline clock, in nanoseconds.
        const GstClockTime pts = GST_BUFFER_PTS(buffer);
        if (!GST_CLOCK_TIME_IS_VALID(pts)) return -1;
        const GstSegment *segment = gst_sample_get_segment(sample);
        // Without a time segment the timestamp is taken as the running time as it stands; a
        // timestamp outside the segment has no running time and gives -1.
        const GstClockTime running = segment && segment->format == GST_FORMAT_TIME
            ? gst_segment_to_running_time(segment, GST_FORMAT_TIME, pts)
            : pts;
        if (!GST_CLOCK_TIME_IS_VALID(running)) return -1;
        return std::int64_t(running + gst_element_get_base_time(sink));
    }
};

using StreamRef = std::shared_ptr<CameraStream>;

void ReleaseStreamRef(gpointer data)
{
    // Destroy notify of the probe: deletes the heap StreamRef given as user data, which drops its
    // reference to the stream.
    delete static_cast<StreamRef *>(data);
}

GstPadProbeReturn OnOutputEvent(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    // Only the caps event is read, as it carries the BGRx size and rate after conversion; every
    // event passes on unchanged.
    if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        GstCaps *caps = nullptr;
        gst_event_parse_caps(event, &caps);
        (*static_cast<StreamRef *>(data))->Negotiated(caps);
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

// Impl lives in a shared_ptr so that the bus watch can hold it weakly through shared_from_this.
struct CameraPipeline::Impl : std::enable_shared_from_this<CameraPipeline::Impl> {
    Impl(std::string factory, RendererAttach attach)
        : rendererFactory(std::move(factory))
        , attachRenderer(std::move(attach))
    {
    }

    const std::string rendererFactory;
    const RendererAttach attachRenderer;
    // One stream for the Impl's whole life, shared with every streaming-thread callback.
    const StreamRef stream = std::make_shared<CameraStream>();

    std::mutex lock; // serialises the operations and the report of a lost camera
    // Atomic so that CurrentState can read it without the lock.
    std::atomic<State> state { State::Empty };
    GstElement *pipeline = nullptr;
    GstBus *bus = nullptr;
    GSource *busWatch = nullptr;
    GstElement *source = nullptr; // a child of the pipeline
    GstElement *sourceCaps = nullptr; // a child of the pipeline
    // True when the source is limited to image/jpeg, which makes BuildPreview add the decoder.
    bool compressed = true;
    std::vector<GstElement *> previewElements; // children added by BuildPreview
    // True when the renderer receives the frames; false when the appsink does or nothing is built.
    std::atomic<bool> usesRenderer { false };

    // A lock of its own, so handlers can be replaced while an operation holds lock, e.g. while
    // Start waits.
    std::mutex handlersLock;
    FormatHandler formatHandler;
    LostHandler lostHandler;

    HRESULT InitialiseLocked(const SourceFactory &factory, std::optional<CameraFormat> format);
    HRESULT BuildPreviewLocked();
    HRESULT StartLocked();
    HRESULT StopLocked();
    void TearDownLocked();
    void FreeLocked();

    void WatchBus();
    void LogBusError(const char *what);
    GstElement *MakeRenderer();
    GstElement *MakeGrabber();
    void OnBusMessage(GstBus *from, GstMessage *message);
};

void CameraPipeline::Impl::WatchBus()
{
    // gst_element_get_bus returns a new reference, which FreeLocked releases.
    bus = gst_element_get_bus(pipeline);
    FailStartOnBusError(bus, stream);
    // On the default main context's thread; the watch holds the pipeline weakly.
    busWatch = WatchBusWeakly(bus, shared_from_this());
}

void CameraPipeline::Impl::LogBusError(const char *what)
{
    // Pops the first error message still queued, if any, to log why the camera could not open.
    if (GstMessage *message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        Zivi::WriteLog("Camera %s: %s", what, BusMessageText(message).c_str());
        gst_message_unref(message);
    }
}

HRESULT CameraPipeline::Impl::InitialiseLocked(
    const SourceFactory &factory, std::optional<CameraFormat> format)
{
    // Any earlier pipeline is freed first, so Initialise may run again from any state; even a
    // format refused below leaves the state Empty.
    FreeLocked();
    // A format needs positive width and height, a numerator of 0 or more and a positive
    // denominator.
    if (format
        && (format->width <= 0 || format->height <= 0 || format->framesNumerator < 0
            || format->framesDenominator <= 0))
        return E_INVALIDARG;
    GstElement *made = factory ? factory() : nullptr;
    if (!made) {
        Trace("InitCapFilters", "Cannot create video capture filter.Error = ", E_FAIL);
        return E_FAIL;
    }
    // ref_sink takes the floating reference, so the unref after gst_bin_add leaves just the bin's
    // reference, and a failed add frees the element.
    gst_object_ref_sink(made);
    pipeline = gst_pipeline_new("camera");
    const bool added = gst_bin_add(GST_BIN(pipeline), made);
    gst_object_unref(made);
    if (!added) {
        Trace("InitCapFilters", "Cannot add vidcap to filtergraph, Error=", E_FAIL);
        FreeLocked();
        return E_FAIL;
    }
    source = made;
    WatchBus();

    // Opens the camera, so that it can tell the formats it really offers.
    if (gst_element_set_state(pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        Trace("InitCapFilters", "Cannot create video capture filter.Error = ", E_FAIL);
        LogBusError("cannot be opened");
        FreeLocked();
        return E_FAIL;
    }
    GstCaps *caps = nullptr;
    if (format) {
        caps = gst_caps_new_simple("image/jpeg", "width", G_TYPE_INT, format->width, "height",
            G_TYPE_INT, format->height, "framerate", GST_TYPE_FRACTION, format->framesNumerator,
            format->framesDenominator, nullptr);
        // An explicit format is always MJPG, so BuildPreview adds the decoder.
        compressed = true;
    } else {
        // Without a format, MJPG is preferred whenever the camera offers it; otherwise raw video
        // in any format goes to the converter.
        compressed = OffersMjpg(source);
        caps = gst_caps_new_empty_simple(compressed ? "image/jpeg" : "video/x-raw");
    }
    sourceCaps = gst_element_factory_make("capsfilter", "camera-format");
    // The caps are set after linking: a format the camera refuses fails the start, with the
    // camera's reason, rather than the link.
    if (!sourceCaps || !gst_bin_add(GST_BIN(pipeline), sourceCaps)
        || !gst_element_link(source, sourceCaps)) {
        gst_caps_unref(caps);
        Trace("InitCapFilters", "Cannot find VCapture:IAMStreamConfig, Error=", E_FAIL);
        FreeLocked();
        return E_FAIL;
    }
    g_object_set(sourceCaps, "caps", caps, nullptr);
    gst_caps_unref(caps);
    state = State::Initialised;
    return S_OK;
}

GstElement *CameraPipeline::Impl::MakeRenderer()
{
    // An empty factory name means frames always go through the appsink.
    if (rendererFactory.empty()) return nullptr;
    // A renderer that is not installed is no error: the appsink takes its place.
    GstElement *renderer = gst_element_factory_make(rendererFactory.c_str(), "renderer");
    if (!renderer) return nullptr;
    gst_object_ref_sink(renderer);
    // The renderer holds the callback; it calls it only while the pipeline streams, and the
    // stream the callback reaches lives as long as the callback.
    const RendererCallback callback
        = [target = stream, renderer](GstSample *sample) { target->Deliver(renderer, sample); };
    // Without an attach function the result is E_NOINTERFACE, and the appsink is used instead.
    const HRESULT hr = attachRenderer ? attachRenderer(renderer, callback) : E_NOINTERFACE;
    if (FAILED(hr)) {
        Trace("BuildPreviewGraph", "VideoRendererControl Can't set call back, Error=", hr);
        gst_object_unref(renderer);
        return nullptr;
    }
    if (!gst_bin_add(GST_BIN(pipeline), renderer)) {
        Trace("BuildPreviewGraph", "Failed to add Pl VideoRender to graph, Error=", E_FAIL);
        gst_object_unref(renderer);
        return nullptr;
    }
    // Drops the sunk reference; the bin's reference keeps the renderer, which is returned as a
    // borrowed pointer.
    gst_object_unref(renderer);
    return renderer;
}

GstElement *CameraPipeline::Impl::MakeGrabber()
{
    GstElement *grabber = gst_element_factory_make("appsink", "grabber");
    if (!grabber) {
        Trace("BuildPreviewGraph", "Can't create sampleGrabber  instance, Error=", E_FAIL);
        return nullptr;
    }
    // Two frames at most wait, the older dropped first; frames are taken as they come.
    g_object_set(grabber, "emit-signals", FALSE, "max-buffers", guint(2), "drop", TRUE, "sync",
        FALSE, nullptr);
    // The appsink hands samples to the stream through callbacks that share it.
    DeliverSamplesTo(GST_APP_SINK(grabber), stream);
    if (!gst_bin_add(GST_BIN(pipeline), grabber)) {
        Trace("BuildPreviewGraph", "Can't Add grabber , Error=", E_FAIL);
        gst_object_unref(grabber);
        return nullptr;
    }
    return grabber;
}

HRESULT CameraPipeline::Impl::BuildPreviewLocked()
{
    // A second build is a no-op; before Initialise or while previewing it fails.
    if (state == State::PreviewBuilt) return S_OK;
    if (state != State::Initialised) return E_FAIL;

    // Each element is added to the bin and recorded in previewElements for TearDownLocked; one
    // that cannot be added is released.
    const auto make = [this](const char *factory, const char *name) {
        GstElement *element = gst_element_factory_make(factory, name);
        if (element && gst_bin_add(GST_BIN(pipeline), element)) {
            previewElements.push_back(element);
            return element;
        }
        if (element) gst_object_unref(element);
        return static_cast<GstElement *>(nullptr);
    };
    // Tearing down removes every element added so far, which leaves the pipeline as Initialise
    // made it.
    const auto fail = [this](const char *message) {
        Trace("BuildPreviewGraph", message, E_FAIL);
        TearDownLocked();
        return E_FAIL;
    };

    // The chain runs source filter, decoder when compressed, converter, BGRx filter, sink, and is
    // linked pair by pair below.
    std::vector<GstElement *> chain { sourceCaps };
    if (compressed) {
        GstElement *decoder = make(kDecoder, "decoder");
        if (!decoder) return fail("Cannot create MJPG decoder, Error=");
        chain.push_back(decoder);
    }
    GstElement *converter = make("videoconvert", "converter");
    GstElement *output = make("capsfilter", "preview-format");
    if (!converter || !output) return fail("Cannot create colour converter, Error=");
    GstCaps *bgrx = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(output, "caps", bgrx, nullptr);
    gst_caps_unref(bgrx);
    chain.push_back(converter);
    chain.push_back(output);

    GstElement *sink = MakeRenderer();
    // The renderer is preferred; the appsink takes over when no renderer is made or attached.
    usesRenderer = sink != nullptr;
    if (!sink) sink = MakeGrabber();
    if (!sink) { // traced by MakeGrabber
        TearDownLocked();
        return E_FAIL;
    }
    previewElements.push_back(sink);
    chain.push_back(sink);

    for (std::size_t i = 1; i < chain.size(); ++i)
        if (!gst_element_link(chain[i - 1], chain[i]))
            return fail("This graph cannot preview!, Error=");

    GstPad *pad = gst_element_get_static_pad(output, "src");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnOutputEvent,
        new StreamRef(stream), ReleaseStreamRef);
    gst_object_unref(pad);
    state = State::PreviewBuilt;
    return S_OK;
}

HRESULT CameraPipeline::Impl::StartLocked()
{
    // Starting while previewing is a no-op; without a built preview it fails.
    if (state == State::Previewing) return S_OK;
    if (state != State::PreviewBuilt) return E_FAIL;

    // Begin comes before the state change, since the caps event or an error may arrive from a
    // streaming thread as soon as the pipeline plays.
    stream->Begin();
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        stream->Settle(StreamStart::Outcome::Failed, "the pipeline cannot play");
    std::string reason;
    // Waits up to kStartTimeout for the caps event, an error or the failed state change; on
    // timeout the given text becomes the reason.
    const auto outcome = stream->Wait(kStartTimeout, "the camera sent no picture in time", &reason);
    const CameraStreamFormat streamed = stream->format;
    if (outcome != StreamStart::Outcome::Streaming) {
        // The state stays PreviewBuilt, so Start may be called again.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        Trace("StartPreview", " Cannot run preview graph,Error:", E_FAIL);
        Zivi::WriteLog("Camera cannot stream: %s", reason.c_str());
        return E_FAIL;
    }
    state = State::Previewing;

    // The handler is copied under handlersLock and called outside it, so it may replace the
    // handlers.
    FormatHandler report;
    {
        std::lock_guard guard(handlersLock);
        report = formatHandler;
    }
    if (report) report(streamed);
    // Set only after the format report, so the format handler learns the format before any frame
    // passes.
    stream->passing = true;
    return S_OK;
}

HRESULT CameraPipeline::Impl::StopLocked()
{
    // There is nothing to stop before Initialise.
    if (!pipeline) return S_OK;
    // Cleared before the state change, so Deliver drops frames while the pipeline stops.
    stream->passing = false;
    // Going to NULL joins the streaming threads, so no frame is in the handler afterwards.
    const bool stopped
        = gst_element_set_state(pipeline, GST_STATE_NULL) != GST_STATE_CHANGE_FAILURE;
    // The state steps back even when the change fails.
    if (state == State::Previewing) state = State::PreviewBuilt;
    if (!stopped) {
        Trace("StopPreview", " Cannot stop preview graph,Error:", E_FAIL);
        return E_FAIL;
    }
    return S_OK;
}

void CameraPipeline::Impl::TearDownLocked()
{
    StopLocked();
    // Only the preview elements are removed; source and sourceCaps stay for a later BuildPreview.
    for (GstElement *element : previewElements)
        gst_bin_remove(GST_BIN(pipeline), element);
    previewElements.clear();
    usesRenderer = false;
    if (state == State::PreviewBuilt) state = State::Initialised;
}

void CameraPipeline::Impl::FreeLocked()
{
    TearDownLocked();
    // The bus watch and sync handler are removed before the pipeline is released.
    DetachBusWatch(&busWatch);
    if (bus) {
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        bus = nullptr;
    }
    if (pipeline) {
        // Set to NULL before the last unref, as GStreamer requires of an element it disposes.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        pipeline = nullptr;
    }
    // Both were children of the pipeline and were released with it.
    source = nullptr;
    sourceCaps = nullptr;
    state = State::Empty;
}

void CameraPipeline::Impl::OnBusMessage(GstBus *from, GstMessage *message)
{
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    // Only errors and end of stream can mean a lost camera.
    if (type != GST_MESSAGE_ERROR && type != GST_MESSAGE_EOS) return;
    LostHandler report;
    {
        std::lock_guard guard(lock);
        // Only a camera that was streaming is lost; a start that fails reports itself, and a
        // message of a pipeline freed since then is old news.
        if (from != bus || state != State::Previewing) return;
        Zivi::WriteLog("Camera lost: %s", BusMessageText(message).c_str());
        StopLocked();
        std::lock_guard handlers(handlersLock);
        // Copied under both locks and called after they are released, so the handler may call back
        // into the pipeline.
        report = lostHandler;
    }
    if (report) report();
}

CameraPipeline::CameraPipeline(std::string rendererFactory, RendererAttach attach)
    : impl_(std::make_shared<Impl>(std::move(rendererFactory), std::move(attach)))
{
}

CameraPipeline::~CameraPipeline()
{
    // Free joins the streaming threads; clearing the frame handler then waits out any call still
    // in progress.
    Free();
    SetFrameHandler(nullptr);
}

void CameraPipeline::SetFrameHandler(FrameHandler handler)
{
    // Takes only the stream's handlerLock, so it may be called while streaming.
    impl_->stream->SetHandler(std::move(handler));
}

void CameraPipeline::SetFormatHandler(FormatHandler handler)
{
    std::lock_guard guard(impl_->handlersLock);
    impl_->formatHandler = std::move(handler);
}

void CameraPipeline::SetLostHandler(LostHandler handler)
{
    std::lock_guard guard(impl_->handlersLock);
    impl_->lostHandler = std::move(handler);
}

HRESULT CameraPipeline::Initialise(const SourceFactory &source, std::optional<CameraFormat> format)
{
    // Each operation takes lock and runs its Locked form, so operations and the lost-camera report
    // never interleave.
    std::lock_guard guard(impl_->lock);
    return impl_->InitialiseLocked(source, format);
}

HRESULT CameraPipeline::BuildPreview()
{
    std::lock_guard guard(impl_->lock);
    return impl_->BuildPreviewLocked();
}

HRESULT CameraPipeline::Start()
{
    std::lock_guard guard(impl_->lock);
    return impl_->StartLocked();
}

HRESULT CameraPipeline::Stop()
{
    std::lock_guard guard(impl_->lock);
    return impl_->StopLocked();
}

void CameraPipeline::TearDown()
{
    std::lock_guard guard(impl_->lock);
    impl_->TearDownLocked();
}

void CameraPipeline::Free()
{
    std::lock_guard guard(impl_->lock);
    impl_->FreeLocked();
}

CameraPipeline::State CameraPipeline::CurrentState() const
{
    // Read without lock; the state can change as soon as it is returned.
    return impl_->state.load();
}

bool CameraPipeline::UsesRenderer() const
{
    return impl_->usesRenderer.load();
}

} // namespace Platform
