// Playback of video files through the program's own path, each against a reference measured
// in the same run:
//   - playback_1080p_avi_decode_ms: one 1920 x 1080 MJPG frame of an ".avi" through the
//     compressed-frame buffers and their decode thread (copy, decode with a fresh context,
//     widening to 32 bits; the draw device is inactive, so nothing is drawn), from queueing
//     to the frame counted as decoded; the same frames decoded by libjpeg-turbo
//     (tjDecompress2 to BGRX) as turbojpeg_1080p_decode_ms.
//   - playback_cpu_percent_1080p30: the process's CPU (getrusage) over about ten seconds of a
//     1920 x 1080, 30 frames a second H.264 ".mp4" played by the playback page to a draw device
//     presenting into a 900 x 500 window; the same file played by a bare GStreamer pipeline
//     (filesrc, decodebin, videoconvert to BGRx, appsink sync=true) as
//     bare_pipeline_cpu_percent_1080p30.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <gst/gst.h>
#include <turbojpeg.h>

#include "bench_jpeg_frames.h"
#include "bench_window.h"
#include "drawing/device/draw_device.h"
#include "media/playback/compressed_frame_decoder.h"
#include "media/playback/playback_source.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 8;
constexpr int kRounds = 10;
constexpr auto kPlayTime = std::chrono::seconds(10);

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds
        = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

using BenchSupport::RunEvents;

// A document-like picture: a light page with dark lines of "text", a gradient and some grain.
std::vector<std::vector<unsigned char>> MjpgFrames()
{
    std::vector<unsigned char> bgr(std::size_t(kWidth) * kHeight * 3);
    unsigned seed = 99991;
    return BenchSupport::EncodeJpegFrames(kFrames, kWidth, kHeight, TJPF_BGR, TJSAMP_422,
        [&](int i) -> const std::vector<unsigned char> & {
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    const bool ink = (y / 24 % 2 == 0) && ((x + 7 * i) / 11 % 5 != 0) && (y % 24 > 6);
                    const int value = (ink ? 40 : 215 + x * 30 / kWidth) + int(seed >> 29) - 4;
                    unsigned char *p = &bgr[(std::size_t(y) * kWidth + x) * 3];
                    p[0] = (unsigned char)std::clamp(value, 0, 255);
                    p[1] = (unsigned char)std::clamp(value - 5, 0, 255);
                    p[2] = (unsigned char)std::clamp(value + y * 10 / kHeight, 0, 255);
                }
            }
            return bgr;
        });
}

struct DecodeTimes {
    double oursMs = -1;
    double turboMs = -1;
};

DecodeTimes DecodePerFrame(const std::vector<std::vector<unsigned char>> &frames)
{
    std::recursive_mutex pageLock;
    Zivi::DrawDevice device; // never created: DrawFrameData returns at once
    Zivi::CompressedFrameDecoder decoder(pageLock, device);
    decoder.Allocate(kWidth, kHeight);
    std::vector<unsigned char> bgrx(std::size_t(kWidth) * kHeight * 4);
    tjhandle turbo = tjInitDecompress();

    DecodeTimes best { 1e9, 1e9 };
    std::size_t expected = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        for (const auto &frame : frames) {
            if (!decoder.Queue(frame.data(), frame.size())) return {};
            decoder.Wake();
            ++expected;
            while (decoder.Decoded() + decoder.Refused() < expected)
                std::this_thread::yield();
        }
        best.oursMs = std::min(best.oursMs, Ms(Clock::now() - start) / kFrames);
        start = Clock::now();
        for (const auto &frame : frames)
            tjDecompress2(turbo, frame.data(), frame.size(), bgrx.data(), kWidth, kWidth * 4,
                kHeight, TJPF_BGRX, 0);
        best.turboMs = std::min(best.turboMs, Ms(Clock::now() - start) / kFrames);
    }
    tjDestroy(turbo);
    if (decoder.Refused() != 0) {
        std::fprintf(stderr, "the decoder refused %zu frames\n", decoder.Refused());
        return {};
    }
    return best;
}

bool RunPipeline(const std::string &description)
{
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.c_str(), &error);
    if (error) {
        std::fprintf(stderr, "%s\n", error->message);
        g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *message = gst_bus_timed_pop_filtered(
        bus, 300 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ended;
}

// Twelve seconds of a moving picture at 1080p30 in H.264, as a camera or phone would record it.
bool MakeMp4(const std::string &path)
{
    return RunPipeline("videotestsrc num-buffers=360 pattern=ball ! "
                       "video/x-raw,format=I420,width=1920,height=1080,framerate=30/1 ! "
                       "x264enc speed-preset=veryfast key-int-max=30 ! "
                       "video/x-h264,stream-format=avc,alignment=au ! mp4mux ! filesink location=\""
        + path + "\"");
}

double PageCpuPercent(HWND window, const QString &path)
{
    ComPtr<Zivi::DShowPlay> page;
    if (FAILED(Zivi::CreateCaptureObject(window, &page, window->Surface()))) return -1;
    const Platform::ColorF black { 0, 0, 0, 1 };
    page->SetVideoMode(1, &black, 0);
    if (page->OpenFile(path) != S_OK) return -1;
    page->Play();
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    RunEvents(kPlayTime);
    const double percent = (CpuSeconds() - cpu) * 100000 / Ms(Clock::now() - start);
    page->StopPlayback();
    return percent;
}

double BarePipelineCpuPercent(const std::string &path)
{
    GError *error = nullptr;
    GstElement *pipeline
        = gst_parse_launch(("filesrc location=\"" + path
                               + "\" ! decodebin ! videoconvert ! video/x-raw,format=BGRx ! "
                                 "appsink sync=true max-buffers=2 drop=false")
                               .c_str(),
            &error);
    if (error) {
        g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return -1;
    }
    // The frames are pulled and let go, as a program showing them would before drawing.
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "appsink0");
    g_object_set(sink, "emit-signals", TRUE, nullptr);
    g_signal_connect(sink, "new-sample",
        G_CALLBACK(+[](GstElement *from, gpointer) -> GstFlowReturn {
            GstSample *sample = nullptr;
            g_signal_emit_by_name(from, "pull-sample", &sample);
            if (sample) gst_sample_unref(sample);
            return GST_FLOW_OK;
        }),
        nullptr);
    gst_object_unref(sink);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND);
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(kPlayTime);
    const double percent = (CpuSeconds() - cpu) * 100000 / Ms(Clock::now() - start);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return percent;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    setenv("HOME", home.path().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8().constData(), 1);
    setenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8().constData(), 1);
    // The file is silent; no sound server is needed.
    setenv("PULSE_SERVER", (home.path() + "/no-sound-server").toUtf8().constData(), 1);
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    gst_init(&argc, &argv);

    const DecodeTimes decode = DecodePerFrame(MjpgFrames());
    if (decode.oursMs < 0) return 1;
    std::printf("playback_1080p_avi_decode_ms: %.2f\n", decode.oursMs);
    std::printf("turbojpeg_1080p_decode_ms: %.2f\n", decode.turboMs);
    std::printf("playback_decode_vs_turbojpeg: %.2fx\n", decode.oursMs / decode.turboMs);
    std::fflush(stdout);

    const std::string file = (home.path() + "/clip1080p30.mp4").toStdString();
    if (!MakeMp4(file)) {
        std::fprintf(stderr, "the 1080p30 file could not be made\n");
        return 1;
    }
    HWND window = BenchSupport::MakePaneWindow("PlaybackBench");
    const double page = PageCpuPercent(window, QString::fromStdString(file));
    const double bare = BarePipelineCpuPercent(file);
    if (page < 0 || bare < 0) return 1;
    std::printf("playback_cpu_percent_1080p30: %.1f\n", page);
    std::printf("bare_pipeline_cpu_percent_1080p30: %.1f\n", bare);
    std::printf("playback_vs_bare_pipeline: %.2fx\n", page / bare);
    return 0;
}
