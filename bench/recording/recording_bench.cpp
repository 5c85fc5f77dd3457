// Recording the live page at 1920 x 1080 and 30 frames per second with 100 annotations, and
// the same test camera recorded by a bare GStreamer WMV1 pipeline in the same run.
//
// Figures:
//   record_1080p30_written_fps: video frames in the file over 20 s of recording through the
//     program's path (the live page of the test camera, its writer thread, the file writer).
//   record_1080p30_dropped_ratio: 1 - frames written / frames the camera offered (its 30 per
//     second over the recording's time); the writer collapses frames while one is encoded.
//   record_process_cpu_percent: the process's CPU over that recording, in percent of one core
//     (the test camera's own JPEG encoding included, as for the reference).
//   record_frame_cpu_ms: compose (RenderRecordingFrame with the 100 annotations) + convert +
//     encode + write (RecordingWriter::WriteVideoFrame) per frame, CPU of the calling thread;
//     split into record_compose_cpu_ms and record_encode_cpu_ms.
//   bare_wmv1_frame_cpu_ms: libswscale's conversion and libavcodec's WMV1 encoding of the same
//     picture, and nothing else, per frame: the reference for record_frame_cpu_ms.
//   bare_pipeline_written_fps, bare_pipeline_cpu_percent: the test camera's element, jpegdec,
//     videoconvert, avenc_wmv1 and avmux_asf into a file for 20 s in this process.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#include <gst/gst.h>

#include "bench_annotations.h"
#include "bench_window.h"
#include "media/capture/live_source.h"
#include "media/devices/device_enumerator.h"
#include "platform/camera/test_camera.h"
#include "platform/graphics/graphics_factory.h"
#include "platform/recording/recording_writer.h"
#include "platform/window/native_window.h"
#include "platform/window/window_api.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRate = 30;
constexpr int kAnnotations = 100;
constexpr auto kRecording = std::chrono::seconds(20);
// Per-frame figures average these sixty frames; five more are run first and left out.
constexpr int kEncodedFrames = 60;
// 1920 × 1080 × 6 = 12,441,600, six bits per pixel; the program's writer, libavcodec's bit_rate
// and the bare pipeline's encoder all get this one value.
constexpr std::uint32_t kBitRate = std::uint32_t(kWidth) * kHeight * 6;

// Milliseconds on the given clock; callers pass the process or calling thread's CPU clock and use
// only differences.
double CpuMs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

using BenchSupport::RunEvents;

// Runs events in 20 ms slices, so it can overrun the limit by up to one slice; the condition is
// tested once more at the end, so one met during the last slice still counts.
template <class Condition>
bool RunEventsUntil(Condition condition, std::chrono::milliseconds limit)
{
    const double end = WallMs() + double(limit.count());
    while (!condition() && WallMs() < end) RunEvents(std::chrono::milliseconds(20));
    return condition();
}

// The video packets of the first video stream of a file.
int VideoPackets(const std::string &path)
{
    // Returns -1 only when the file cannot be opened; unreadable stream information, or no video
    // stream (a negative index no packet carries), gives 0. Each packet counts as one written
    // frame.
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1;
    int packets = 0;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        AVPacket *packet = av_packet_alloc();
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == video) ++packets;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&format);
    return packets;
}

void AddAnnotations(Zivi::DrawDevice &device)
{
    // One offscreen canvas of the recording's size builds all hundred shapes, each committed to
    // the device in turn.
    ComPtr<Platform::GraphicsFactory> factory;
    Platform::GetGraphicsFactory(&factory);
    ComPtr<Platform::RenderTarget> canvas;
    factory->CreateOffscreenRenderTarget({kWidth, kHeight}, &canvas);
    for (int i = 0; i < kAnnotations; ++i)
        device.CommitOperation(BenchSupport::AnnotationShape(canvas.Get(), i).Get(), 1);
}

// Chooses the test camera's 1920 x 1080 MJPG format at 30 frames per second.
bool ChooseFullHd()
{
    // Scans camera 0's formats for 1920 × 1080 MJPG and, within a match, tries frame-rate indices
    // until GetFrameRate fails; the rate index is set before the format is made current.
    ComPtr<Zivi::IDeviceInfo> camera;
    if (FAILED(Zivi::GetDeviceEnumerator()->GetDevice(0, Zivi::kDeviceKindVideo, camera.Put()))) return false;
    for (int index = 0; index < camera->GetFormatCount(); ++index) {
        ComPtr<Zivi::IFormatInfo> format;
        camera->GetFormat(index, format.Put());
        Zivi::CaptureMediaType type;
        format->GetMediaType(&type);
        if (type.width != kWidth || type.height != kHeight || type.subtype != QStringLiteral("MJPG")) continue;
        for (int r = 0;; ++r) {
            int rate = 0;
            if (FAILED(format->GetFrameRate(r, &rate))) break;
            if (rate != kRate) continue;
            format->SetFrameRateIndex(r);
            camera->SetCurrentFormatIndex(index);
            return true;
        }
    }
    return false;
}

struct WholeRecording {
    double writtenFps = -1;
    double droppedRatio = -1;
    double cpuPercent = -1;
};

WholeRecording RecordLivePage(HWND window, const QString &folder)
{
    WholeRecording result;
    ComPtr<Zivi::DShowPreview> live;
    if (FAILED(Zivi::CreateCaptureObject(window, &live, window->Surface()))) return result;
    const Platform::ColorF black {0, 0, 0, 1};
    live->SetVideoMode(1, &black, 0);
    // Events run for up to 10 s until a video device is listed; each later step runs only if the
    // previous one succeeded.
    if (!RunEventsUntil([] { return Zivi::GetDeviceEnumerator()->GetDeviceCount(Zivi::kDeviceKindVideo) > 0; },
                        std::chrono::seconds(10))
        || !ChooseFullHd() || FAILED(live->OpenCamera(0, 0))) {
        std::fprintf(stderr, "the test camera cannot be opened at 1920 x 1080\n");
        return result;
    }
    // A timeout here is not treated as a failure; annotations and warm-up go ahead either way.
    RunEventsUntil([&] { return live->Device().VideoWidth() == kWidth; }, std::chrono::seconds(10));
    AddAnnotations(live->Device());
    RunEvents(std::chrono::seconds(2)); // warm

    // Both clocks start before StartRecord and stop after StopRecord, so starting and stopping
    // costs fall inside the interval.
    const double cpuBefore = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double begun = WallMs();
    if (FAILED(live->StartRecord(folder, 0))) {
        std::fprintf(stderr, "the recording cannot start\n");
        return result;
    }
    RunEvents(kRecording);
    live->StopRecord();
    const double seconds = (WallMs() - begun) / 1000;
    const double cpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    live->CloseDevice();
    live->ReleaseReaderCallbacks();

    // This runs before frames.wmv and bare.wmv are written to the folder, so only the live
    // recording's output can match; no match leaves every figure at -1.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.wmv")}, QDir::Files);
    if (files.isEmpty()) return result;
    const int written = VideoPackets(QDir(folder).filePath(files[0]).toStdString());
    result.writtenFps = written / seconds;
    // Frames offered are seconds × 30; for 20.2 s and 570 packets, 1 − 570 / 606 ≈ 0.059. More
    // packets than offered clamp the ratio to 0.
    result.droppedRatio = std::max(0.0, 1.0 - written / (seconds * kRate));
    // CPU milliseconds over seconds × 1000, times 100, gives percent of one core: 15,000 ms over
    // 20 s is 75.
    result.cpuPercent = cpu / (seconds * 10);
    return result;
}

// A 1920 x 1080 BGRx picture: eight vertical bars.
std::vector<std::uint8_t> BarsPicture()
{
    // Each colour is 0xRRGGBB; x × 8 / 1920 gives 240-column bars (x = 239 is bar 0, x = 240 bar
    // 1), stored blue, green, red, then 0xff.
    const std::uint32_t colours[] = {0xffffff, 0xffff00, 0x00ffff, 0x00ff00, 0xff00ff, 0xff0000, 0x0000ff, 0x000000};
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t c = colours[x * 8 / kWidth];
            std::uint8_t *p = &pixels[(std::size_t(y) * kWidth + x) * 4];
            p[0] = c & 0xff;
            p[1] = (c >> 8) & 0xff;
            p[2] = (c >> 16) & 0xff;
            p[3] = 0xff;
        }
    return pixels;
}

struct FrameCost {
    double composeMs = -1;
    double encodeMs = -1;
};

FrameCost RecordingFrameCost(HWND window, const QString &folder, const std::vector<std::uint8_t> &picture)
{
    FrameCost cost;
    // If creating or sizing the device fails, both costs stay -1.
    Zivi::DrawDevice device;
    if (FAILED(device.CreateDevice(window, window->Surface())) || FAILED(device.SetFrameSize(kWidth, kHeight)))
        return cost;
    device.SetFormatReady(1);
    device.DrawFrameData(picture.data(), kWidth * 4);
    AddAnnotations(device);
    device.SetRecordingSize(kWidth, kHeight);
    Platform::RecordingWriter writer;
    if (!writer.Open(QDir(folder).filePath(QStringLiteral("frames.wmv")).toStdString(),
                     {kWidth, kHeight, kRate, kBitRate})
             .ok())
        return cost;
    double compose = 0, encode = 0;
    for (int i = 0; i < kEncodedFrames + 5; ++i) {
        const double start = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        std::uint32_t width = 0, height = 0;
        const std::uint8_t *pixels = device.RenderRecordingFrame(&width, &height);
        const double composed = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        writer.WriteVideoFrame(pixels, int(width), int(height), std::int64_t(i) * 333333);
        const double written = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        // Warm-up frames are still composed and written, but their time is dropped.
        if (i < 5) continue; // the encoder warms up
        compose += composed - start;
        encode += written - composed;
    }
    writer.Finish();
    cost.composeMs = compose / kEncodedFrames;
    cost.encodeMs = encode / kEncodedFrames;
    return cost;
}

// libswscale and libavcodec alone on the same picture.
double BareWmv1FrameCpuMs(const std::vector<std::uint8_t> &picture)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_WMV1);
    AVCodecContext *context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!context) return -1;
    context->width = kWidth;
    context->height = kHeight;
    // YUV 4:2:0 at a millisecond time base: the pts below step by 33, about a thirtieth of a
    // second, with groups of at most 30 frames.
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = {1, 1000};
    context->framerate = {kRate, 1};
    context->bit_rate = kBitRate;
    context->gop_size = kRate;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return -1;
    }
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    av_frame_get_buffer(frame, 0);
    // BGR0 matches BarsPicture's byte order; sizes match, so the scaler only converts colour and
    // subsamples chroma.
    SwsContext *scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR0, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVPacket *packet = av_packet_alloc();
    double total = 0;
    for (int i = 0; i < kEncodedFrames + 5; ++i) {
        const double start = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        // The encoder may still hold the frame's buffer, so the frame is made writable before
        // sws_scale fills it again.
        av_frame_make_writable(frame);
        const std::uint8_t *source[] = {picture.data()};
        const int stride[] = {kWidth * 4};
        sws_scale(scaler, source, stride, 0, kHeight, frame->data, frame->linesize);
        frame->pts = i * 33;
        avcodec_send_frame(context, frame);
        while (avcodec_receive_packet(context, packet) == 0) av_packet_unref(packet);
        if (i >= 5) total += CpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
    }
    av_packet_free(&packet);
    sws_freeContext(scaler);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return total / kEncodedFrames;
}

struct BarePipeline {
    double writtenFps = -1;
    double cpuPercent = -1;
};

BarePipeline RecordBarePipeline(const QString &folder)
{
    BarePipeline result;
    const std::string path = QDir(folder).filePath(QStringLiteral("bare.wmv")).toStdString();
    // The caps ask the test camera's element for the same 1920 × 1080 JPEG stream at 30 frames per
    // second as the live page.
    const std::string description = "docuviotestcamerasrc ! image/jpeg,width=1920,height=1080,framerate=30/1 ! "
                                    "jpegdec ! videoconvert ! avenc_wmv1 bitrate="
                                    + std::to_string(kBitRate) + " ! avmux_asf ! filesink location=\"" + path + "\"";
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.c_str(), &error);
    // Only a null pipeline stops the measurement; error may then be null, so a fixed text is
    // printed instead.
    if (!pipeline) {
        std::fprintf(stderr, "bare pipeline: %s\n", error ? error->message : "cannot be made");
        if (error) g_error_free(error);
        return result;
    }
    const double cpuBefore = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double begun = WallMs();
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    RunEvents(kRecording);
    // End of stream lets the muxer finish the file; the wait of up to 10 s for it or an error lies
    // inside the timed interval.
    gst_element_send_event(pipeline, gst_event_new_eos());
    GstBus *bus = gst_element_get_bus(pipeline);
    if (GstMessage *message = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
                                                         GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)))
        gst_message_unref(message);
    const double seconds = (WallMs() - begun) / 1000;
    const double cpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    const int written = VideoPackets(path);
    // writtenFps stays -1 when no video packet is found, while cpuPercent is always filled.
    if (written > 0) result.writtenFps = written / seconds;
    result.cpuPercent = cpu / (seconds * 10);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // Configuration and state go to a temporary folder removed on exit, so the run neither reads
    // nor leaves the user's settings.
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8().constData(), 1);
    setenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8().constData(), 1);
    setenv(Platform::kTestCameraVariable, "1", 1);
    // No microphone of the machine (and no sound server started for one).
    setenv("PULSE_SERVER", (home.path() + "/no-sound-server").toUtf8().constData(), 1);
    setenv("GST_REGISTRY", DOCUVIO_BENCH_GST_REGISTRY, 0);
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    gst_init(&argc, &argv);
    Platform::RegisterTestCameraWhenAsked();

    HWND window = BenchSupport::MakePaneWindow("RecordingBench");
    const QString folder = home.path() + QStringLiteral("/recordings");
    QDir().mkpath(folder);

    // The live recording must run first so its .wmv is the only one in the folder when read;
    // picture is shared so the program's path and libavcodec encode identical content.
    const WholeRecording whole = RecordLivePage(window, folder);
    const std::vector<std::uint8_t> picture = BarsPicture();
    const FrameCost cost = RecordingFrameCost(window, folder, picture);
    const double bare = BareWmv1FrameCpuMs(picture);
    const BarePipeline reference = RecordBarePipeline(folder);

    std::printf("record_1080p30_written_fps: %.1f\n", whole.writtenFps);
    std::printf("record_1080p30_dropped_ratio: %.3f\n", whole.droppedRatio);
    std::printf("record_process_cpu_percent: %.0f\n", whole.cpuPercent);
    std::printf("record_frame_cpu_ms: %.2f\n", cost.composeMs + cost.encodeMs);
    std::printf("record_compose_cpu_ms: %.2f\n", cost.composeMs);
    std::printf("record_encode_cpu_ms: %.2f\n", cost.encodeMs);
    std::printf("bare_wmv1_frame_cpu_ms: %.2f\n", bare);
    std::printf("record_frame_vs_bare: %.2f\n", bare > 0 ? (cost.composeMs + cost.encodeMs) / bare : -1);
    std::printf("bare_pipeline_written_fps: %.1f\n", reference.writtenFps);
    std::printf("bare_pipeline_cpu_percent: %.0f\n", reference.cpuPercent);
    Platform::DestroyWindow(window);
    // Success needs only frames written by the live recording and a measured compose cost; other
    // figures may print as -1.
    return whole.writtenFps > 0 && cost.composeMs >= 0 ? 0 : 1;
}
