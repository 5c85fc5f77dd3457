/*
 * Plays a media file through a GStreamer pipeline and hands its video frames to one connected
 * PlaybackTarget. Open builds filesrc → decodebin, pauses it, and waits up to kFirstFrameLimit for
 * the start to settle. Meanwhile, on streaming threads, decodebin's pads are linked to an appsink
 * for the first shown video, a volume branch for the first audio and fakesinks for the rest, and
 * the first preroll records the format. Only then is the target told the format and the pipeline
 * set playing; later frames and the end of the stream reach the target under targetLock. Run,
 * PausePlayback, StopGraph and SetPosition act only while controlled, which a successful Open sets
 * and StopGraph or TearDown clears.
 */
#include "platform/playback/playback_engine.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/gstreamer/device_monitor_start.h"
#include "platform/gstreamer/pipeline_bus.h"
#include "platform/gstreamer/stream_start.h"

namespace Platform {

using Zivi::WriteLog;

namespace {

    // How long Open waits for the first frame, a failure or a file with no shown video before
    // giving up.
    constexpr auto kFirstFrameLimit = std::chrono::seconds(10);
    // The largest picture side the player takes: a file that declares more (a damaged or
    // hostile header) is refused rather than given buffers of many gigabytes.
    constexpr int kMaxVideoSide = 8192;

    // Only the text after the last dot counts, whatever its case: "clip.AVI" is an ".avi" path,
    // "clip.avi.mp4" is not.
    bool IsAviPath(const std::string &path)
    {
        const auto dot = path.rfind('.');
        if (dot == std::string::npos) return false;
        std::string extension = path.substr(dot);
        for (char &c : extension)
            c = static_cast<char>(g_ascii_tolower(c));
        return extension == ".avi";
    }

} // namespace

struct PlaybackEngine::Impl {
    // Operations of the opening thread, and the pipeline itself.
    std::mutex lock;
    // An owned reference, released in TearDown.
    GstElement *pipeline = nullptr;
    // The bus watch that calls OnBusMessage; removed in TearDown before the pipeline is released.
    GSource *watch = nullptr;
    // True from a successful Open until StopGraph or TearDown; the playback controls do nothing
    // while it is false.
    bool controlled = false;
    // Set on each Open from the path; it decides whether video reaches the target as JPEG or as
    // raw BGRx.
    bool avi = false;

    // What the streaming threads set up while the pipeline prerolls; a leaf lock.
    mutable std::mutex elementsLock;
    // Not an owned reference: the element belongs to the pipeline, and the pointer is cleared in
    // TearDown. Null when the file has no audio branch.
    GstElement *volume = nullptr;
    // Set by the first pad taken as video, so only one video stream reaches the appsink.
    bool videoLinked = false;
    // Written at preroll and read by GetConnectedFormat; None and 0 x 0 until then.
    PlaybackVideoKind kind = PlaybackVideoKind::None;
    int width = 0;
    int height = 0;

    // Held while the target is called, so Disconnect waits for a call in progress.
    std::mutex targetLock;
    // The one receiver of the format, the frames and the end of the stream; not owned.
    PlaybackTarget *target = nullptr;

    // Also handed to the bus error handler, so an error in the pipeline settles the same start
    // that Open waits on.
    std::shared_ptr<StreamStart> start = std::make_shared<StreamStart>();
    std::atomic<bool> delivering { false }; // frames reach the target only after the format
    std::atomic<bool> running { false }; // told to play (not paused) since the last Open
    // Where a move of the paused pipeline goes (stream time in nanoseconds; -1 for none): the
    // frame it prerolls with, in the segment that starts there, is shown.
    std::atomic<std::int64_t> pausedSeek { -1 };
    // Reused for every frame; a frame that points into it is valid only while OnFrame runs.
    std::vector<std::uint8_t> packed; // BGRx rows repacked when the stride is padded

    void TearDown();
    bool Build(const std::string &path);
    void OnPadAdded(GstPad *pad);
    void OnNoMorePads();
    void LinkBranch(GstPad *pad, std::initializer_list<GstElement *> chain);
    GstElement *MakeVideoSink(bool jpeg);
    void OnPreroll(GstSample *sample);
    void OnSample(GstSample *sample);
    void OnBusMessage(GstMessage *message);
};

void PlaybackEngine::Impl::TearDown()
{
    // The flags are cleared first, so a frame still arriving sees delivering as false and is
    // dropped.
    delivering = false;
    running = false;
    pausedSeek = -1;
    controlled = false;
    // With no pipeline only the flags need resetting, so TearDown can run twice in a row.
    if (!pipeline) return;
    // Returns once the streaming threads have left the target.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    DetachBusWatch(&watch);
    if (GstBus *bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline))) {
        // Any synchronous handler on the bus is cleared before the pipeline and its bus are
        // released.
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
    }
    gst_object_unref(pipeline);
    pipeline = nullptr;
    // Reset under their own lock because SetVolumeIndex, Volume and GetConnectedFormat read these
    // fields without the main lock.
    std::lock_guard guard(elementsLock);
    volume = nullptr;
    videoLinked = false;
    kind = PlaybackVideoKind::None;
    width = height = 0;
}

GstElement *PlaybackEngine::Impl::MakeVideoSink(bool jpeg)
{
    GstElement *sink = gst_element_factory_make("appsink", "video");
    if (!sink) return nullptr;
    // The caps limit the sink to JPEG or BGRx; in the raw branch, the videoconvert ahead of the
    // sink turns whatever the decoder gives into BGRx.
    GstCaps *caps = jpeg
        ? gst_caps_new_empty_simple("image/jpeg")
        : gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    // Timed by the pipeline clock (the sound's, when there is sound), by the frames' stamps.
    g_object_set(sink, "caps", caps, "sync", TRUE, "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks {};
    callbacks.new_preroll = [](GstAppSink *from, gpointer data) -> GstFlowReturn {
        GstSample *sample = gst_app_sink_pull_preroll(from);
        // A null pull means the sink is flushing or shutting down, and that is passed back
        // upstream.
        if (!sample) return GST_FLOW_FLUSHING;
        static_cast<Impl *>(data)->OnPreroll(sample);
        // The sample is released once the handler returns, so the handler may keep nothing that
        // points into it.
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    };
    callbacks.new_sample = [](GstAppSink *from, gpointer data) -> GstFlowReturn {
        GstSample *sample = gst_app_sink_pull_sample(from);
        if (!sample) return GST_FLOW_FLUSHING;
        static_cast<Impl *>(data)->OnSample(sample);
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    };
    // The Impl is the callbacks' data and is not released by them; it lives as long as the engine.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    return sink;
}

void PlaybackEngine::Impl::LinkBranch(GstPad *pad, std::initializer_list<GstElement *> chain)
{
    GstElement *previous = nullptr;
    for (GstElement *element : chain) {
        gst_bin_add(GST_BIN(pipeline), element);
        if (previous) gst_element_link(previous, element);
        previous = element;
    }
    // States are synced from the sink end back to the head, so each element is ready before data
    // can reach it from upstream.
    for (auto it = std::rbegin(chain); it != std::rend(chain); ++it)
        gst_element_sync_state_with_parent(*it);
    // The decoder pad is linked last, once the whole branch can take data; a failed link is only
    // logged.
    GstPad *sinkPad = gst_element_get_static_pad(*chain.begin(), "sink");
    if (gst_pad_link(pad, sinkPad) != GST_PAD_LINK_OK)
        WriteLog("playback: a stream could not be linked");
    gst_object_unref(sinkPad);
}

void PlaybackEngine::Impl::OnPadAdded(GstPad *pad)
{
    GstCaps *caps = gst_pad_get_current_caps(pad);
    // A pad whose caps are not fixed yet is judged by what it could carry.
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    const std::string name = caps && !gst_caps_is_empty(caps)
        ? gst_structure_get_name(gst_caps_get_structure(caps, 0))
        : std::string();
    if (caps) gst_caps_unref(caps);

    std::unique_lock guard(elementsLock);
    const bool jpeg = name == "image/jpeg";
    // In ".avi" files only JPEG counts as video and raw video is discarded; in other files only
    // raw video counts.
    const bool video = jpeg ? avi : (name == "video/x-raw" && !avi);
    if (video && !videoLinked) {
        // Claimed before the lock is released, so a second video pad added at the same time goes
        // to a fakesink.
        videoLinked = true;
        // elementsLock is a leaf lock, so it is released before elements are created, linked or
        // change state.
        guard.unlock();
        GstElement *sink = MakeVideoSink(jpeg);
        if (jpeg) {
            LinkBranch(pad, { gst_element_factory_make("queue", nullptr), sink });
        } else {
            LinkBranch(pad,
                { gst_element_factory_make("queue", nullptr),
                    gst_element_factory_make("videoconvert", nullptr), sink });
        }
        return;
    }
    if (name == "audio/x-raw" && !volume) {
        GstElement *level = gst_element_factory_make("volume", "volume");
        GstElement *output = gst_element_factory_make("autoaudiosink", nullptr);
        if (level && output) {
            // Published under the lock before linking, so SetVolumeIndex can reach the element as
            // soon as the branch exists.
            volume = level;
            guard.unlock();
            LinkBranch(pad,
                { gst_element_factory_make("queue", nullptr),
                    gst_element_factory_make("audioconvert", nullptr),
                    gst_element_factory_make("audioresample", nullptr), level, output });
            return;
        }
        // If only one of the two elements was made, it is released (its floating reference taken
        // and dropped), and the pad falls through to a fakesink.
        if (level) gst_object_unref(gst_object_ref_sink(level));
        if (output) gst_object_unref(gst_object_ref_sink(output));
    }
    guard.unlock();
    // Streams that are not shown (a second video, subtitles, video of another kind in an
    // ".avi" file) end here without holding up the start.
    GstElement *discard = gst_element_factory_make("fakesink", nullptr);
    // With async off, the pipeline's preroll does not wait for this sink; with sync off, its
    // buffers are dropped as they come.
    g_object_set(discard, "async", FALSE, "sync", FALSE, nullptr);
    LinkBranch(pad, { discard });
}

void PlaybackEngine::Impl::OnNoMorePads()
{
    std::unique_lock guard(elementsLock);
    // When decodebin has exposed every stream and none became shown video, the start fails at once
    // rather than after the whole limit.
    if (!videoLinked) {
        guard.unlock();
        start->Settle(StreamStart::Outcome::Failed, "the file has no video the player shows");
    }
}

void PlaybackEngine::Impl::OnPreroll(GstSample *sample)
{
    GstCaps *caps = gst_sample_get_caps(sample);
    // A width or height the caps do not give stays 0.
    int w = 0;
    int h = 0;
    if (caps && !gst_caps_is_empty(caps)) {
        const GstStructure *structure = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(structure, "width", &w);
        gst_structure_get_int(structure, "height", &h);
    }
    // Example: a 10000 x 600 video is refused because 10000 exceeds kMaxVideoSide.
    if (w > kMaxVideoSide || h > kMaxVideoSide) {
        start->Settle(StreamStart::Outcome::Failed,
            "the video's size " + std::to_string(w) + " x " + std::to_string(h)
                + " is beyond what the player shows");
        return;
    }
    // The callback stores the format under elementsLock for GetConnectedFormat, which Open reads
    // once the start has settled.
    start->Settle(StreamStart::Outcome::Streaming, {}, [&] {
        std::lock_guard guard(elementsLock);
        kind = avi ? PlaybackVideoKind::Jpeg : PlaybackVideoKind::Bgrx;
        width = w;
        height = h;
    });
    // A move of a paused file shows the picture it lands on (while playing, the same frame
    // comes again as a sample; the frame a pause stops at, still in the segment from before,
    // is not shown ahead of its time).
    const GstSegment *segment = gst_sample_get_segment(sample);
    // Example: SetPosition(50000000) while paused stores 5000000000 ns; the preroll whose segment
    // starts there is shown once, and compare_exchange_strong clears the mark so no later preroll
    // shows it again.
    std::int64_t landing = pausedSeek;
    if (!running && landing >= 0 && segment && static_cast<std::int64_t>(segment->time) == landing
        && pausedSeek.compare_exchange_strong(landing, -1))
        OnSample(sample);
}

void PlaybackEngine::Impl::OnSample(GstSample *sample)
{
    // Nothing is passed on until Open has told the target the format.
    if (!delivering) return;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstCaps *caps = gst_sample_get_caps(sample);
    if (!buffer || !caps) return;

    PlaybackFrame frame;
    frame.kind = avi ? PlaybackVideoKind::Jpeg : PlaybackVideoKind::Bgrx;
    const GstStructure *structure = gst_caps_get_structure(caps, 0);
    // Read from each sample's own caps, so the size follows format changes during play.
    gst_structure_get_int(structure, "width", &frame.width);
    gst_structure_get_int(structure, "height", &frame.height);
    // The time the file gives the frame: its stamp as stream time (frame rates that files
    // declare are not trusted).
    const GstSegment *segment = gst_sample_get_segment(sample);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    GstClockTime streamTime = pts;
    if (segment && GST_CLOCK_TIME_IS_VALID(pts))
        streamTime = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts);
    // Example: a stream time of 2500000000 ns gives 2.5 seconds; an invalid stamp gives 0.
    frame.time
        = GST_CLOCK_TIME_IS_VALID(streamTime) ? static_cast<double>(streamTime) / GST_SECOND : 0.0;

    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    frame.data = map.data;
    frame.length = map.size;
    // A JPEG frame is passed on as the whole mapped buffer.
    if (frame.kind == PlaybackVideoKind::Bgrx) {
        GstVideoInfo info;
        // Example: a frame 1366 pixels wide has a 5464-byte row; a padded stride such as 5504
        // makes the rows be copied into packed.
        const std::size_t row = static_cast<std::size_t>(frame.width) * 4;
        if (!gst_video_info_from_caps(&info, caps) || frame.width <= 0 || frame.height <= 0) {
            gst_buffer_unmap(buffer, &map);
            return;
        }
        const auto stride = static_cast<std::size_t>(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
        if (stride != row) {
            // The last row need not carry padding, so the buffer must hold height - 1 strides plus
            // one row.
            if (map.size < stride * (frame.height - 1) + row) {
                gst_buffer_unmap(buffer, &map);
                return;
            }
            packed.resize(row * frame.height);
            for (int y = 0; y < frame.height; ++y)
                std::memcpy(packed.data() + row * y, map.data + stride * y, row);
            frame.data = packed.data();
        }
        // The target always gets tightly packed rows: width x 4 x height bytes.
        frame.length = row * frame.height;
        if (stride == row && map.size < frame.length) {
            gst_buffer_unmap(buffer, &map);
            return;
        }
    }
    {
        // Held while the target runs, so Disconnect waits for the call; the buffer stays mapped
        // until the call returns.
        std::lock_guard guard(targetLock);
        if (target) target->OnFrame(frame);
    }
    gst_buffer_unmap(buffer, &map);
}

void PlaybackEngine::Impl::OnBusMessage(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    // Runs on the default main context through the bus watch, so OnPlayEnd is called there and not
    // on a streaming thread.
    case GST_MESSAGE_EOS: {
        std::lock_guard guard(targetLock);
        if (target) target->OnPlayEnd();
        break;
    }
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_WARNING:
        WriteLog("playback: %s", BusMessageText(message).c_str());
        break;
    default:
        break;
    }
}

bool PlaybackEngine::Impl::Build(const std::string &path)
{
    // Decided from the extension alone, before any element exists, because OnPadAdded and the
    // sinks depend on it.
    avi = IsAviPath(path);
    pipeline = gst_pipeline_new("playback");
    GstElement *source = gst_element_factory_make("filesrc", nullptr);
    GstElement *decoder = gst_element_factory_make("decodebin", nullptr);
    // The floating references of elements not yet added are dropped; a pipeline that was made is
    // left for TearDown.
    if (!pipeline || !source || !decoder) {
        if (source) gst_object_unref(gst_object_ref_sink(source));
        if (decoder) gst_object_unref(gst_object_ref_sink(decoder));
        return false;
    }
    g_object_set(source, "location", path.c_str(), nullptr);
    // (The original tried an installed splitter-source filter first for files other than
    // ".avi"; decodebin chooses among the installed GStreamer plug-ins instead.)
    if (avi) {
        // The MJPG video of ".avi" files leaves the decoder still compressed.
        GstCaps *stop = gst_caps_from_string(
            "image/jpeg; video/x-raw(ANY); audio/x-raw(ANY); text/x-raw(ANY)");
        // Decodebin stops at any caps in this list, so JPEG leaves it still compressed while other
        // streams are decoded.
        g_object_set(decoder, "caps", stop, nullptr);
        gst_caps_unref(stop);
    }
    gst_bin_add_many(GST_BIN(pipeline), source, decoder, nullptr);
    // On a false return the pipeline is kept, and the TearDown in Open releases it.
    if (!gst_element_link(source, decoder)) return false;
    g_signal_connect(decoder, "pad-added",
        G_CALLBACK(+[](GstElement *, GstPad *pad, gpointer data) {
            static_cast<Impl *>(data)->OnPadAdded(pad);
        }),
        this);
    g_signal_connect(decoder, "no-more-pads",
        G_CALLBACK(+[](GstElement *, gpointer data) { static_cast<Impl *>(data)->OnNoMorePads(); }),
        this);

    GstBus *bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
    FailStartOnBusError(bus, start);
    // The end of the stream is told from the bus, on the default main context.
    watch = AttachBusWatch(
        bus,
        [](GstBus *, GstMessage *message, gpointer data) -> gboolean {
            static_cast<Impl *>(data)->OnBusMessage(message);
            // Keeps the watch attached until DetachBusWatch removes it.
            return G_SOURCE_CONTINUE;
        },
        this, nullptr);
    gst_object_unref(bus);
    return true;
}

std::string PlaybackEngine::MissingPlugins() const
{
    return impl_->start->MissingPlugins();
}

PlaybackEngine &PlaybackEngine::Instance()
{
    // One engine for the whole program, made on first use.
    static PlaybackEngine engine;
    return engine;
}

PlaybackEngine::PlaybackEngine()
    : impl_(std::make_shared<Impl>())
{
}

PlaybackEngine::~PlaybackEngine()
{
    // Takes the main lock, so teardown never overlaps an Open or a control call.
    std::lock_guard guard(impl_->lock);
    impl_->TearDown();
}

void PlaybackEngine::Connect(PlaybackTarget *target)
{
    std::lock_guard guard(impl_->targetLock);
    // Replaces any earlier target; only one receives calls at a time.
    impl_->target = target;
}

bool PlaybackEngine::Disconnect(PlaybackTarget *target)
{
    std::lock_guard guard(impl_->targetLock);
    // A target that has already been replaced cannot remove its successor.
    if (impl_->target != target) return false;
    impl_->target = nullptr;
    return true;
}

bool PlaybackEngine::Open(const std::string &path)
{
    std::lock_guard guard(impl_->lock);
    Impl &d = *impl_;
    // Whatever was playing is torn down first, so each Open starts from an empty engine.
    d.TearDown();
    if (!InitialiseGStreamer()) return false;
    // The start is reset before any streaming thread can settle it.
    d.start->Begin();
    // Pausing makes decodebin expose its streams and the video sink preroll, and that settles the
    // start.
    if (!d.Build(path)
        || gst_element_set_state(d.pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        WriteLog("playback: %s cannot be played", path.c_str());
        d.TearDown();
        return false;
    }
    std::string reason;
    if (d.start->Wait(kFirstFrameLimit, "no video frame came", &reason)
        != StreamStart::Outcome::Streaming) {
        WriteLog("playback: %s not opened: %s", path.c_str(), reason.c_str());
        d.TearDown();
        return false;
    }
    PlaybackVideoKind kind;
    int width;
    int height;
    // Takes elementsLock while the main lock is held, which the leaf-lock order allows.
    GetConnectedFormat(&kind, &width, &height);
    {
        std::lock_guard targetGuard(d.targetLock);
        // The target gets the format before delivering is set, so it never receives a frame first.
        if (d.target) d.target->OnVideoFormat(kind, width, height);
    }
    // (The original registered its graph with the system's object table for inspection
    // tools; GST_DEBUG_DUMP_DOT_DIR serves that here.)
    d.delivering = true;
    // From here on the controls act on the pipeline.
    d.controlled = true;
    d.running = true;
    if (gst_element_set_state(d.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        WriteLog("playback: %s does not play", path.c_str());
        d.TearDown();
        return false;
    }
    return true;
}

void PlaybackEngine::Run()
{
    std::lock_guard guard(impl_->lock);
    // Ignored before a successful Open and after StopGraph.
    if (!impl_->controlled) return;
    impl_->running = true;
    gst_element_set_state(impl_->pipeline, GST_STATE_PLAYING);
}

void PlaybackEngine::PausePlayback()
{
    std::lock_guard guard(impl_->lock);
    if (!impl_->controlled) return;
    impl_->running = false;
    gst_element_set_state(impl_->pipeline, GST_STATE_PAUSED);
}

void PlaybackEngine::StopGraph()
{
    std::lock_guard guard(impl_->lock);
    if (!impl_->controlled) return;
    // Ready stops the streams but keeps the pipeline until the next Open or the destructor, and
    // the controls stay ignored until then.
    gst_element_set_state(impl_->pipeline, GST_STATE_READY);
    impl_->controlled = false;
    impl_->running = false;
}

void PlaybackEngine::SetPosition(std::int64_t time)
{
    std::lock_guard guard(impl_->lock);
    if (!impl_->controlled) return;
    // The time is in 100-nanosecond units and a negative one becomes 0: 50000000 becomes
    // 5000000000 ns, five seconds.
    const std::int64_t target = std::max<std::int64_t>(time, 0) * 100;
    // Only a paused seek is marked for OnPreroll; while running, the seek's frames arrive as
    // samples.
    impl_->pausedSeek = impl_->running ? -1 : target;
    // Flushing drops queued data, and an accurate seek lands on the exact time rather than on the
    // nearest key frame.
    gst_element_seek_simple(impl_->pipeline, GST_FORMAT_TIME,
        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), target);
}

void PlaybackEngine::SetVolumeIndex(int index)
{
    std::lock_guard guard(impl_->elementsLock);
    // Does nothing when the file has no audio branch.
    if (impl_->volume)
        g_object_set(impl_->volume, "volume", VolumeFactor(PlaybackVolumeLevel(index)), nullptr);
}

std::optional<double> PlaybackEngine::Volume() const
{
    std::lock_guard guard(impl_->elementsLock);
    // Empty when the file has no audio branch.
    if (!impl_->volume) return std::nullopt;
    gdouble factor = 0;
    g_object_get(impl_->volume, "volume", &factor, nullptr);
    return factor;
}

std::int64_t PlaybackEngine::GetDuration() const
{
    std::lock_guard guard(impl_->lock);
    gint64 duration = 0;
    if (!impl_->pipeline
        || !gst_element_query_duration(impl_->pipeline, GST_FORMAT_TIME, &duration))
        return 0;
    // Converted back to 100-nanosecond units: 90 s is 90000000000 ns and gives 900000000; the
    // result is 0 when the duration is unknown.
    return duration / 100;
}

void PlaybackEngine::GetConnectedFormat(PlaybackVideoKind *kind, int *width, int *height) const
{
    // None and 0 x 0 before the first preroll of an Open and after a teardown.
    std::lock_guard guard(impl_->elementsLock);
    *kind = impl_->kind;
    *width = impl_->width;
    *height = impl_->height;
}

bool PlaybackEngine::Playing() const
{
    std::lock_guard guard(impl_->lock);
    // The state asked for: a seek leaves the pipeline between states for a while.
    return impl_->pipeline && GST_STATE_TARGET(impl_->pipeline) == GST_STATE_PLAYING;
}

} // namespace Platform
