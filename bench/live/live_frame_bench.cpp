// The live view's cost per 1920 x 1080 MJPG frame at 30 frames per second, from the camera's
// source element to the end of the draw device's present, with a bare libjpeg-turbo decode of
// the same frames as the reference in the same run.
//
// The path is the program's: a CameraPipeline with the renderer plug-in's sink (taken from
// the build when GST_PLUGIN_PATH does not name another; the appsink otherwise, "renderer: 0")
// hands each frame on the streaming thread to a DrawDevice presenting into a 900 x 500 window
// (the pane's size), as DShowPreview::OnSample does. The bench wraps that frame call-back:
// it reads the frame's capture time, calls DrawFrameData, and reads the pipeline clock and
// the process CPU time when it returns. The window's UI thread runs its event loop meanwhile,
// so the repaints that put each frame on the screen are in the process CPU time; the X
// server's own work is not.
//
// The test camera encodes its frames as JPEG inside this process, which a real camera does
// in its own hardware. So the headline CPU figures replay frames the test camera made (30 of
// them, its colour bars with the moving square, encoded once before measuring) through an
// appsrc that stamps each with the pipeline clock when it is pushed, 30 times a second, as a
// camera's source does when a frame arrives. The same run also measures the test camera
// itself, live, and its encoding alone (its element into a fakesink), and prints the
// difference as a cross-check.
//
// Figures (CPU figures are the best of the rounds; latencies are pooled over the rounds):
//   live_frame_cpu_ms, live_frame_cpu_ms_100_annotations: process CPU per replayed frame on a
//     page with no annotations and with 100 committed ones, per frame presented (a frame the
//     pipeline drops as late costs its decoding; live_presented_fps_lowest shows whether any
//     were dropped).
//   decode_turbojpeg_bgrx_cpu_ms: tjDecompress2 of the same frames to BGRX (the fast DCT,
//     as jpegdec uses by default), one after the other, CPU per frame.
//   live_vs_decode_only: live_frame_cpu_ms over decode_turbojpeg_bgrx_cpu_ms.
//   camera_to_present_ms_p50, _p95: from the capture time (the buffer's PTS plus the
//     pipeline's base time, on the pipeline clock) to the end of the present, with the test
//     camera live. Its time stamp is taken before it draws the square and encodes the frame,
//     so test_camera_encode_latency_ms_p50 (from that time stamp to the frame leaving the
//     camera element) is included; source_to_present_ms_p50, _p95 start where a frame leaves
//     the camera element, and split into source_to_sink_ms_p50 (decoding and conversion),
//     sink_wait_ms_p50 (the sink holds each frame until its capture time plus the pipeline's
//     latency, test_camera_pipeline_latency_ms) and present_ms_p50 (DrawFrameData).
//     replay_camera_to_present_ms_p50, _p95 are the replay's (its time stamp is taken as
//     the frame leaves the source; replay_pipeline_latency_ms).
//   test_camera_live_frame_cpu_ms, test_camera_encode_cpu_ms and
//     live_frame_cpu_ms_test_camera_less_encoding: the cross-check above.
#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <turbojpeg.h>

#include "bench_annotations.h"
#include "bench_window.h"
#include "drawing/device/draw_device.h"
#include "platform/camera/test_camera.h"
#include "platform/capture/camera_pipeline.h"
#include "platform/capture/renderer_attach.h"
#include "platform/graphics/graphics_factory.h"
#include "platform/window/native_window.h"
#include "platform/window/window_api.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFramesPerSecond = 30;
constexpr int kWarmUpFrames = 15;
constexpr int kMeasuredFrames = 60; // two seconds of live view
constexpr int kReplayedFrames = 30;
constexpr int kRounds = 3;
constexpr int kAnnotations = 100;
constexpr char kTestCameraElement[] = "docuviotestcamerasrc";

using Clock = std::chrono::steady_clock;

double CpuMs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double ProcessCpuMs()
{
    return CpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const auto at = std::size_t(fraction * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

GstCaps *JpegCaps()
{
    return gst_caps_new_simple("image/jpeg", "width", G_TYPE_INT, kWidth, "height", G_TYPE_INT,
        kHeight, "framerate", GST_TYPE_FRACTION, kFramesPerSecond, 1, nullptr);
}

// A live page: the draw device on the window with the given number of committed shapes.
struct Page {
    std::unique_ptr<Zivi::DrawDevice> device = std::make_unique<Zivi::DrawDevice>();

    Page(HWND window, int annotations)
    {
        device->CreateDevice(window, window->Surface());
        device->SetFrameSize(kWidth, kHeight);
        ComPtr<Platform::GraphicsFactory> factory;
        Platform::GetGraphicsFactory(&factory);
        ComPtr<Platform::RenderTarget> canvas;
        factory->CreateOffscreenRenderTarget({ kWidth, kHeight }, &canvas);
        for (int i = 0; i < annotations; ++i)
            device->CommitOperation(BenchSupport::AnnotationShape(canvas.Get(), i).Get(), 1);
        device->Present();
    }
};

// What one live run measured.
struct LiveRun {
    bool ok = false;
    bool renderer = false;
    double cpuMsPerFrame = 0;
    double framesPerSecond = 0; // frames presented per second while measuring
    double pipelineLatencyMs
        = -1; // the pipeline's latency: a frame is shown that long after its capture time
    std::vector<double> cameraToPresentMs;
    std::vector<double> sourceToPresentMs; // from the frame leaving the source element
    std::vector<double> sourceLatencyMs; // from the capture time to leaving the source
    std::vector<double> sourceToSinkMs; // decoding and conversion
    std::vector<double> sinkWaitMs; // from reaching the sink to its frame call-back
    std::vector<double> presentMs; // DrawFrameData
};

// Feeds pre-encoded frames into an appsrc 30 times a second until stopped.
class Replayer {
public:
    explicit Replayer(const std::vector<GstBuffer *> &frames)
        : frames_(frames)
    {
    }
    ~Replayer() { Stop(); }

    GstElement *MakeSource()
    {
        source_ = gst_element_factory_make("appsrc", nullptr);
        // As a camera's source: a frame interval of latency reported, and when frames come
        // faster than they are taken the older ones wait no longer than two frames.
        g_object_set(source_, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", TRUE,
            "min-latency", gint64(GST_SECOND / kFramesPerSecond), "max-latency",
            gint64(GST_SECOND / kFramesPerSecond), "max-buffers", guint64(2), nullptr);
        gst_util_set_object_arg(G_OBJECT(source_), "leaky-type", "downstream");
        GstCaps *caps = JpegCaps();
        gst_app_src_set_caps(GST_APP_SRC(source_), caps);
        gst_caps_unref(caps);
        thread_ = std::thread([this] { Feed(); });
        return source_;
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    void Feed()
    {
        // A camera sends nothing before its stream starts.
        while (!stop_ && GST_STATE(source_) != GST_STATE_PLAYING)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto next = Clock::now();
        for (std::size_t i = 0; !stop_; ++i) {
            gst_app_src_push_buffer(
                GST_APP_SRC(source_), gst_buffer_ref(frames_[i % frames_.size()]));
            next += std::chrono::microseconds(1000000 / kFramesPerSecond);
            std::this_thread::sleep_until(next);
        }
    }

    const std::vector<GstBuffer *> &frames_;
    GstElement *source_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_ { false };
};

// Notes the pipeline-clock time at which each frame passes an element's pad, by its capture
// time.
class PadPassage {
public:
    void Watch(GstElement *element, const char *padName)
    {
        element_ = element;
        GstPad *pad = gst_element_get_static_pad(element, padName);
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &PadPassage::OnBuffer, this, nullptr);
        gst_object_unref(pad);
    }
    // When the frame with this capture time passed; -1 when unknown. Older frames are
    // forgotten.
    std::int64_t Take(std::int64_t captureTime)
    {
        std::lock_guard guard(lock_);
        const auto found = times_.find(captureTime);
        if (found == times_.end()) return -1;
        const std::int64_t time = found->second;
        times_.erase(times_.begin(), std::next(found));
        return time;
    }

private:
    static GstPadProbeReturn OnBuffer(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        auto *self = static_cast<PadPassage *>(data);
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        GstClock *clock = gst_element_get_clock(self->element_);
        if (!clock || !GST_BUFFER_PTS_IS_VALID(buffer)) {
            if (clock) gst_object_unref(clock);
            return GST_PAD_PROBE_OK;
        }
        const auto now = std::int64_t(gst_clock_get_time(clock));
        gst_object_unref(clock);
        const auto capture
            = std::int64_t(GST_BUFFER_PTS(buffer) + gst_element_get_base_time(self->element_));
        std::lock_guard guard(self->lock_);
        self->times_[capture] = now;
        return GST_PAD_PROBE_OK;
    }

    GstElement *element_ = nullptr;
    std::mutex lock_;
    std::map<std::int64_t, std::int64_t> times_;
};

// Runs the live path from the source the factory makes into the page until the warm-up and
// the measured frames have been presented.
LiveRun RunLive(Page &page, const std::function<GstElement *()> &makeSource)
{
    LiveRun run;
    Zivi::DrawDevice &device = *page.device;
    PadPassage exits; // frames leaving the source
    PadPassage arrivals; // frames reaching the sink, which holds them until their time
    GstElement *source = nullptr;
    std::mutex lock;
    int presented = 0;
    double cpuAtStart = 0;
    Clock::time_point wallAtStart;
    // The UI thread runs its events, and sleeps between them, until the last measured frame.
    QEventLoop loop;
    Platform::CameraPipeline camera(Platform::kRendererFactory, Platform::AttachRendererCallback);
    camera.SetFormatHandler([&](const Platform::CameraStreamFormat &format) {
        device.SetFormatReady(1);
        device.SetFrameSize(std::uint32_t(format.width), std::uint32_t(format.height));
    });
    camera.SetFrameHandler([&](const Platform::CameraFrame &frame) {
        GstClock *clock = gst_element_get_clock(source);
        const auto begin = clock ? std::int64_t(gst_clock_get_time(clock)) : -1;
        device.DrawFrameData(frame.pixels, frame.stride);
        const auto end = clock ? std::int64_t(gst_clock_get_time(clock)) : -1;
        if (clock) gst_object_unref(clock);
        const double cpu = ProcessCpuMs();
        const auto wall = Clock::now();
        const std::int64_t exit = exits.Take(frame.captureTime);
        const std::int64_t arrival = arrivals.Take(frame.captureTime);
        std::lock_guard guard(lock);
        ++presented;
        if (presented == kWarmUpFrames) {
            cpuAtStart = cpu;
            wallAtStart = wall;
        }
        if (presented <= kWarmUpFrames || presented > kWarmUpFrames + kMeasuredFrames) return;
        if (presented == kWarmUpFrames + kMeasuredFrames) {
            run.cpuMsPerFrame = (cpu - cpuAtStart) / kMeasuredFrames;
            run.framesPerSecond
                = kMeasuredFrames / std::chrono::duration<double>(wall - wallAtStart).count();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
        if (end < 0 || frame.captureTime < 0) return;
        run.cameraToPresentMs.push_back(double(end - frame.captureTime) / 1e6);
        run.presentMs.push_back(double(end - begin) / 1e6);
        if (exit < 0 || arrival < 0) return;
        run.sourceToPresentMs.push_back(double(end - exit) / 1e6);
        run.sourceLatencyMs.push_back(double(exit - frame.captureTime) / 1e6);
        run.sourceToSinkMs.push_back(double(arrival - exit) / 1e6);
        run.sinkWaitMs.push_back(double(begin - arrival) / 1e6);
    });
    const auto factory = [&] {
        source = makeSource();
        exits.Watch(source, "src");
        return source;
    };
    const Platform::CameraFormat format { kWidth, kHeight, kFramesPerSecond, 1 };
    if (SUCCEEDED(camera.Initialise(factory, format)) && SUCCEEDED(camera.BuildPreview())) {
        if (GstObject *pipeline = gst_element_get_parent(source)) {
            GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "renderer");
            if (!sink) sink = gst_bin_get_by_name(GST_BIN(pipeline), "grabber");
            if (sink) {
                arrivals.Watch(sink, "sink");
                gst_object_unref(sink);
            }
            gst_object_unref(pipeline);
        }
    }
    if (camera.CurrentState() == Platform::CameraPipeline::State::PreviewBuilt
        && SUCCEEDED(camera.Start())) {
        run.renderer = camera.UsesRenderer();
        QTimer::singleShot(std::chrono::seconds(15), &loop, &QEventLoop::quit);
        loop.exec();
        // The latency the sink holds each frame for, past its capture time.
        if (GstObject *parent = gst_element_get_parent(source)) {
            GstQuery *query = gst_query_new_latency();
            GstClockTime minimum = 0;
            if (gst_element_query(GST_ELEMENT(parent), query)) {
                gst_query_parse_latency(query, nullptr, &minimum, nullptr);
                run.pipelineLatencyMs = double(minimum) / 1e6;
            }
            gst_query_unref(query);
            gst_object_unref(parent);
        }
        std::lock_guard guard(lock);
        run.ok = presented >= kWarmUpFrames + kMeasuredFrames;
    }
    camera.SetFrameHandler(nullptr);
    camera.Free();
    return run;
}

// The test camera's element alone into an appsink: the frames it makes (the first
// kReplayedFrames after the warm-up are kept) and its own CPU time per frame.
struct TestCameraFrames {
    std::vector<GstBuffer *> frames;
    double encodeCpuMs = 0;
};

TestCameraFrames RecordTestCamera(int keep)
{
    TestCameraFrames made;
    const std::string description = std::string(kTestCameraElement)
        + " ! image/jpeg,width=1920,height=1080,framerate=30/1 ! appsink name=out sync=false";
    GstElement *pipeline = gst_parse_launch(description.c_str(), nullptr);
    if (!pipeline) return made;
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    double cpuAtStart = 0;
    for (int i = 0; i < kWarmUpFrames + kMeasuredFrames; ++i) {
        GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 5 * GST_SECOND);
        if (!sample) break;
        if (i + 1 == kWarmUpFrames) cpuAtStart = ProcessCpuMs();
        if (i + 1 == kWarmUpFrames + kMeasuredFrames)
            made.encodeCpuMs = (ProcessCpuMs() - cpuAtStart) / kMeasuredFrames;
        if (i >= kWarmUpFrames && int(made.frames.size()) < keep) {
            // Without its time stamps: the replay stamps each frame as it is pushed.
            GstBuffer *frame = gst_buffer_copy(gst_sample_get_buffer(sample));
            GST_BUFFER_PTS(frame) = GST_BUFFER_DTS(frame) = GST_CLOCK_TIME_NONE;
            made.frames.push_back(frame);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return made;
}

// tjDecompress2 of the frames to BGRX, one after the other: CPU per frame.
double TurboDecodeCpuMs(const std::vector<GstBuffer *> &frames)
{
    tjhandle turbo = tjInitDecompress();
    std::vector<unsigned char> out(std::size_t(kWidth) * kHeight * 4);
    const double before = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < kMeasuredFrames; ++i) {
        GstBuffer *frame = frames[std::size_t(i) % frames.size()];
        GstMapInfo map;
        gst_buffer_map(frame, &map, GST_MAP_READ);
        tjDecompress2(turbo, map.data, map.size, out.data(), kWidth, kWidth * 4, kHeight, TJPF_BGRX,
            TJFLAG_FASTDCT);
        gst_buffer_unmap(frame, &map);
    }
    const double cpu = (CpuMs(CLOCK_THREAD_CPUTIME_ID) - before) / kMeasuredFrames;
    tjDestroy(turbo);
    return cpu;
}

void Append(std::vector<double> *to, const std::vector<double> &from)
{
    to->insert(to->end(), from.begin(), from.end());
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8().constData(), 1);
    setenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8().constData(), 1);
    setenv(Platform::kTestCameraVariable, "1", 1);
    setenv("GST_PLUGIN_PATH", DOCUVIO_RENDERER_PLUGIN_DIR, 0);
    setenv("GST_REGISTRY", DOCUVIO_BENCH_GST_REGISTRY, 0);
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (!display) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    gst_init(&argc, &argv);
    Platform::RegisterTestCameraWhenAsked();

    HWND window = BenchSupport::MakePaneWindow("LiveFrameBench");
    Page bare(window, 0);
    Page annotated(window, kAnnotations);

    TestCameraFrames recorded = RecordTestCamera(kReplayedFrames);
    if (int(recorded.frames.size()) < kReplayedFrames) {
        std::fprintf(stderr, "the test camera made no frames\n");
        return 1;
    }
    std::vector<GstBuffer *> &frames = recorded.frames;

    constexpr double kNone = 1e300;
    double replayCpu = kNone, annotatedCpu = kNone, cameraCpu = kNone, encodeCpu = kNone;
    double turboCpu = kNone;
    double replayFps = kNone, cameraFps = kNone; // the lowest of the rounds
    double replayLatency = -1, cameraLatency = -1;
    std::vector<double> cameraToPresent, sourceToPresent, encodeLatency, replayToPresent;
    std::vector<double> sourceToSink, sinkWait, present;
    bool renderer = true;
    // Rounds interleave the runs, so a busy moment of the machine spreads over all of them.
    for (int round = 0; round < kRounds; ++round) {
        turboCpu = std::min(turboCpu, TurboDecodeCpuMs(frames));
        if (round > 0) {
            TestCameraFrames again = RecordTestCamera(0);
            encodeCpu = std::min(encodeCpu, again.encodeCpuMs);
        } else {
            encodeCpu = recorded.encodeCpuMs;
        }
        for (Page *page : { &bare, &annotated }) {
            Replayer replayer(frames);
            const LiveRun run = RunLive(*page, [&] { return replayer.MakeSource(); });
            replayer.Stop();
            if (!run.ok) {
                std::fprintf(stderr, "the replayed frames did not reach the page\n");
                return 1;
            }
            renderer = renderer && run.renderer;
            double &best = page == &bare ? replayCpu : annotatedCpu;
            best = std::min(best, run.cpuMsPerFrame);
            if (page == &bare) {
                Append(&replayToPresent, run.cameraToPresentMs);
                replayFps = std::min(replayFps, run.framesPerSecond);
                replayLatency = run.pipelineLatencyMs;
            }
        }
        const LiveRun live
            = RunLive(bare, [] { return gst_element_factory_make(kTestCameraElement, nullptr); });
        if (!live.ok) {
            std::fprintf(stderr, "the test camera's frames did not reach the page\n");
            return 1;
        }
        cameraCpu = std::min(cameraCpu, live.cpuMsPerFrame);
        cameraFps = std::min(cameraFps, live.framesPerSecond);
        cameraLatency = live.pipelineLatencyMs;
        Append(&cameraToPresent, live.cameraToPresentMs);
        Append(&sourceToPresent, live.sourceToPresentMs);
        Append(&encodeLatency, live.sourceLatencyMs);
        Append(&sourceToSink, live.sourceToSinkMs);
        Append(&sinkWait, live.sinkWaitMs);
        Append(&present, live.presentMs);
    }
    std::printf("display: %s\n", display ? "x11" : "offscreen");
    std::printf("renderer: %d\n", renderer ? 1 : 0);
    std::printf("frames_per_run: %d\n", kMeasuredFrames);
    std::printf("rounds: %d\n", kRounds);
    std::printf("live_presented_fps_lowest: %.1f\n", replayFps);
    std::printf("live_frame_cpu_ms: %.2f\n", replayCpu);
    std::printf("live_frame_cpu_ms_100_annotations: %.2f\n", annotatedCpu);
    std::printf("decode_turbojpeg_bgrx_cpu_ms: %.2f\n", turboCpu);
    std::printf("live_vs_decode_only: %.2f\n", replayCpu / turboCpu);
    std::printf("live_vs_decode_only_100_annotations: %.2f\n", annotatedCpu / turboCpu);
    std::printf("test_camera_presented_fps_lowest: %.1f\n", cameraFps);
    std::printf("test_camera_pipeline_latency_ms: %.1f\n", cameraLatency);
    std::printf("camera_to_present_ms_p50: %.1f\n", Percentile(cameraToPresent, 0.5));
    std::printf("camera_to_present_ms_p95: %.1f\n", Percentile(cameraToPresent, 0.95));
    std::printf("test_camera_encode_latency_ms_p50: %.1f\n", Percentile(encodeLatency, 0.5));
    std::printf("source_to_present_ms_p50: %.1f\n", Percentile(sourceToPresent, 0.5));
    std::printf("source_to_present_ms_p95: %.1f\n", Percentile(sourceToPresent, 0.95));
    std::printf("source_to_sink_ms_p50: %.1f\n", Percentile(sourceToSink, 0.5));
    std::printf("sink_wait_ms_p50: %.1f\n", Percentile(sinkWait, 0.5));
    std::printf("present_ms_p50: %.1f\n", Percentile(present, 0.5));
    std::printf("replay_pipeline_latency_ms: %.1f\n", replayLatency);
    std::printf("replay_camera_to_present_ms_p50: %.1f\n", Percentile(replayToPresent, 0.5));
    std::printf("replay_camera_to_present_ms_p95: %.1f\n", Percentile(replayToPresent, 0.95));
    std::printf("test_camera_live_frame_cpu_ms: %.2f\n", cameraCpu);
    std::printf("test_camera_encode_cpu_ms: %.2f\n", encodeCpu);
    std::printf("live_frame_cpu_ms_test_camera_less_encoding: %.2f\n", cameraCpu - encodeCpu);
    for (GstBuffer *frame : frames)
        gst_buffer_unref(frame);
    Platform::DestroyWindow(window);
    return 0;
}
