/*
 * Records audio from a caller-made GStreamer source through a capsfilter into an appsink. Each
 * mapped buffer goes to the sample handler on the streaming thread, with its running time and its
 * capture time. Start builds the pipeline under the capture's lock and waits up to five seconds
 * for caps to reach the sink or for a failure; any other outcome tears the pipeline down. Once
 * running, a bus error or end of stream stops the capture and is reported to the error handler. A
 * source the sound server moves elsewhere is turned into such an error.
 */
#include "platform/audio/microphone_capture.h"

#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "base/log.h"
#include "platform/gstreamer/appsink_delivery.h"
#include "platform/gstreamer/pipeline_bus.h"
#include "platform/gstreamer/stream_start.h"

namespace Platform {

namespace {

// How long Start waits for the source to stream or fail.
constexpr auto kStartTimeout = std::chrono::seconds(5);

// With no format the caps are only "audio/x-raw", so any raw audio passes. Otherwise rate and
// channels are constrained only when positive, so {S16LE, 48000, 0} fixes the rate but allows any
// channel count. The caller owns the returned caps.
GstCaps *CapsOf(const std::optional<MicrophoneFormat> &format)
{
    GstCaps *caps = gst_caps_new_empty_simple("audio/x-raw");
    if (!format) return caps;
    gst_caps_set_simple(caps, "format", G_TYPE_STRING, format->subtype.toUtf8().constData(),
        "layout", G_TYPE_STRING, "interleaved", nullptr);
    if (format->rate > 0) gst_caps_set_simple(caps, "rate", G_TYPE_INT, format->rate, nullptr);
    if (format->channels > 0)
        gst_caps_set_simple(caps, "channels", G_TYPE_INT, format->channels, nullptr);
    return caps;
}

// A subtype GStreamer's audio library cannot name makes Start return E_INVALIDARG before any
// element is made.
bool IsRawFormat(const MicrophoneFormat &format)
{
    return gst_audio_format_from_string(format.subtype.toUtf8().constData())
        != GST_AUDIO_FORMAT_UNKNOWN;
}

// What the streaming thread reaches: the handler and the outcome of a start. The appsink's
// callbacks, the sink pad's probe and the bus's sync handler each hold a reference.
struct SoundStream : StreamStart {
    std::mutex handlerLock; // held while the handler runs
    MicrophoneCapture::SampleHandler handler;

    void Deliver(GstElement *sink, GstSample *sample)
    {
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        GstAudioInfo info;
        // A sample without a buffer, or with unreadable caps, is dropped without calling the
        // handler.
        if (!buffer || !gst_audio_info_from_caps(&info, gst_sample_get_caps(sample))) return;
        MicrophoneSamples samples;
        samples.format.rate = GST_AUDIO_INFO_RATE(&info);
        samples.format.channels = GST_AUDIO_INFO_CHANNELS(&info);
        samples.format.bits = GST_AUDIO_INFO_DEPTH(&info);
        samples.format.isFloat = GST_AUDIO_INFO_IS_FLOAT(&info);
        const GstClockTime pts = GST_BUFFER_PTS(buffer);
        const GstSegment *segment = gst_sample_get_segment(sample);
        GstClockTime running = pts;
        if (GST_CLOCK_TIME_IS_VALID(pts) && segment && segment->format == GST_FORMAT_TIME)
            running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, pts);
        if (GST_CLOCK_TIME_IS_VALID(running)) {
            // Running time is in nanoseconds, so dividing by 100 gives 100-ns units: 1,000,000,000
            // ns becomes 10,000,000. Adding the base time gives a reading of the pipeline clock.
            // With an invalid time, both fields keep their defaults.
            samples.presentationTime = std::int64_t(running / 100);
            samples.captureTime = std::int64_t(running + gst_element_get_base_time(sink));
        }
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
        samples.bytes = map.data;
        samples.length = map.size;
        {
            std::lock_guard guard(handlerLock);
            // The handler runs under handlerLock, so SetSampleHandler waits for a call in
            // progress. A handler that calls SetSampleHandler would block on this non-recursive
            // mutex.
            if (handler) handler(samples);
        }
        // The bytes are unmapped when the handler returns, so samples.bytes is valid only during
        // the call.
        gst_buffer_unmap(buffer, &map);
    }
};

using StreamRef = std::shared_ptr<SoundStream>;

void ReleaseStreamRef(gpointer data)
{
    // Drops the probe's reference, which was held in a heap-allocated shared_ptr.
    delete static_cast<StreamRef *>(data);
}

GstPadProbeReturn OnSinkEvent(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_CAPS)
        (*static_cast<StreamRef *>(data))->Settle(StreamStart::Outcome::Streaming);
    return GST_PAD_PROBE_OK;
}

// A PulseAudio source removed from the server does not fail the streams recording it: the
// server moves them to another source and the element reports its new "current-device".
// A move away from the source asked for (or, for an element left at the default source,
// from the first one it reported) is posted as the element's error, as a lost device.
struct SourceWatch {
    std::mutex lock;
    std::string first;
};

void OnCurrentDevice(GObject *element, GParamSpec *, gpointer data)
{
    auto *watch = static_cast<SourceWatch *>(data);
    gchar *asked = nullptr;
    gchar *current = nullptr;
    g_object_get(element, "device", &asked, "current-device", &current, nullptr);
    bool moved = false;
    {
        std::lock_guard guard(watch->lock);
        if (watch->first.empty() && current) watch->first = current;
        const char *own = asked && *asked ? asked : watch->first.c_str();
        // If no device was asked for, the first current-device seen is the reference. Starting
        // from "a" and then reporting "b" is a move, posted with an empty asked name.
        moved = current && *current && g_strcmp0(current, own) != 0;
    }
    if (moved) {
        GError *error = g_error_new(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND,
            "the source %s is gone (the server moved the recording to %s)",
            asked && *asked ? asked : "", current);
        // The error goes to the pipeline bus like any element error, where OnBusMessage stops a
        // running capture.
        gst_element_post_message(
            GST_ELEMENT(element), gst_message_new_error(GST_OBJECT(element), error, nullptr));
        g_error_free(error);
    }
    g_free(asked);
    g_free(current);
}

void WatchSourceMoves(GstElement *source)
{
    GObjectClass *klass = G_OBJECT_GET_CLASS(source);
    // Sources lacking either property are not watched.
    if (!g_object_class_find_property(klass, "current-device")
        || !g_object_class_find_property(klass, "device"))
        return;
    // The SourceWatch is deleted by the destroy notify when the handler is disconnected.
    g_signal_connect_data(
        source, "notify::current-device", G_CALLBACK(OnCurrentDevice), new SourceWatch,
        [](gpointer data, GClosure *) { delete static_cast<SourceWatch *>(data); },
        static_cast<GConnectFlags>(0));
}

} // namespace

struct MicrophoneCapture::Impl : std::enable_shared_from_this<MicrophoneCapture::Impl> {
    const StreamRef stream = std::make_shared<SoundStream>();

    std::mutex lock; // serialises the operations and the report of an error
    GstElement *pipeline = nullptr;
    GstBus *bus = nullptr;
    GSource *busWatch = nullptr;
    std::atomic<bool> running { false };

    std::mutex handlersLock;
    ErrorHandler errorHandler;

    HRESULT StartLocked(
        const SourceFactory &factory, const std::optional<MicrophoneFormat> &format);
    void StopLocked();
    void OnBusMessage(GstBus *from, GstMessage *message);
};

HRESULT MicrophoneCapture::Impl::StartLocked(
    const SourceFactory &factory, const std::optional<MicrophoneFormat> &format)
{
    // Any earlier pipeline is stopped first, so Start also restarts.
    StopLocked();
    if (format && !IsRawFormat(*format)) return E_INVALIDARG;
    GstElement *source = factory ? factory() : nullptr;
    GstElement *filter = gst_element_factory_make("capsfilter", "microphone-format");
    GstElement *sink = gst_element_factory_make("appsink", "microphone-sink");
    if (!source || !filter || !sink) {
        for (GstElement *element : { source, filter, sink })
            if (element) gst_object_unref(gst_object_ref_sink(element));
        Zivi::WriteLog("Microphone: the source or the capture elements cannot be made");
        return E_FAIL;
    }
    WatchSourceMoves(source);
    pipeline = gst_pipeline_new("microphone");
    gst_bin_add_many(GST_BIN(pipeline), source, filter, sink, nullptr);
    // The pipeline runs on the system clock, so captureTime (running time plus base time) is a
    // system-clock reading.
    GstClock *clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
    gst_object_unref(clock);

    GstCaps *caps = CapsOf(format);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // Every buffer is taken as it comes and none is dropped: a recording needs them all.
    g_object_set(sink, "emit-signals", FALSE, "sync", FALSE, "max-buffers", guint(0), "drop", FALSE,
        nullptr);
    DeliverSamplesTo(GST_APP_SINK(sink), stream);
    GstPad *pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnSinkEvent, new StreamRef(stream),
        ReleaseStreamRef);
    gst_object_unref(pad);

    bus = gst_element_get_bus(pipeline);
    FailStartOnBusError(bus, stream);
    // On the default main context's thread; the watch holds the capture weakly.
    busWatch = WatchBusWeakly(bus, shared_from_this());

    // Begin comes before the link and the state change, so a failure they settle counts for this
    // start.
    stream->Begin();
    if (!gst_element_link_many(source, filter, sink, nullptr))
        stream->Settle(StreamStart::Outcome::Failed, "the source cannot be linked");
    else if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        stream->Settle(StreamStart::Outcome::Failed, "the pipeline cannot play");
    std::string reason;
    if (stream->Wait(kStartTimeout, "the microphone sent no sound in time", &reason)
        != StreamStart::Outcome::Streaming) {
        Zivi::WriteLog("Microphone cannot stream: %s", reason.c_str());
        StopLocked();
        return E_FAIL;
    }
    // Only set after streaming is confirmed, so earlier bus messages are ignored by OnBusMessage.
    running = true;
    return S_OK;
}

void MicrophoneCapture::Impl::StopLocked()
{
    // Cleared first, so a bus message arriving during teardown is dropped. With nothing started,
    // each step below is skipped by its null check.
    running = false;
    DetachBusWatch(&busWatch);
    if (pipeline) {
        // Going to NULL joins the streaming thread, so no buffer is in the handler afterwards.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        pipeline = nullptr;
    }
    if (bus) {
        // The sync handler is removed before the bus reference is released.
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        bus = nullptr;
    }
}

void MicrophoneCapture::Impl::OnBusMessage(GstBus *from, GstMessage *message)
{
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type != GST_MESSAGE_ERROR && type != GST_MESSAGE_EOS) return;
    ErrorHandler report;
    // The text is taken before the lock, which keeps the locked part short.
    std::string reason = BusMessageText(message);
    {
        std::lock_guard guard(lock);
        // A start that fails reports itself, and a message of a pipeline stopped since then
        // is old news.
        if (from != bus || !running) return;
        Zivi::WriteLog("Microphone lost: %s", reason.c_str());
        StopLocked();
        std::lock_guard handlers(handlersLock);
        report = errorHandler;
    }
    // The handler is called after both locks are released, so it may call Start or Stop. End of
    // stream is reported like an error.
    if (report) report(reason);
}

MicrophoneCapture::MicrophoneCapture()
    : impl_(std::make_shared<Impl>())
{
}

MicrophoneCapture::~MicrophoneCapture()
{
    // Stop joins the streaming thread first, so clearing the handler cannot race a delivery.
    Stop();
    SetSampleHandler(nullptr);
}

void MicrophoneCapture::SetSampleHandler(SampleHandler handler)
{
    std::lock_guard guard(impl_->stream->handlerLock);
    impl_->stream->handler = std::move(handler);
}

void MicrophoneCapture::SetErrorHandler(ErrorHandler handler)
{
    std::lock_guard guard(impl_->handlersLock);
    impl_->errorHandler = std::move(handler);
}

HRESULT MicrophoneCapture::Start(
    const SourceFactory &source, std::optional<MicrophoneFormat> format)
{
    std::lock_guard guard(impl_->lock);
    return impl_->StartLocked(source, format);
}

void MicrophoneCapture::Stop()
{
    std::lock_guard guard(impl_->lock);
    impl_->StopLocked();
}

bool MicrophoneCapture::IsRunning() const
{
    // Read without the lock, so it may change right after it returns.
    return impl_->running.load();
}

} // namespace Platform
