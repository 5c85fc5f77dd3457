// Measures the candidate MJPG decoding chains of the camera pipeline on the same 1920 x 1080
// JPEG frames, replayed from memory through appsrc, with a bare libjpeg-turbo decode of those
// frames as the reference in the same run.
//
// Candidates, each ending in 32-bit BGRx at a fakesink:
//   jpegdec_bgrx                jpegdec writing BGRx itself (only where jpegdec offers it for
//                               YCbCr pictures; "available: 0" otherwise)
//   jpegdec_videoconvert        jpegdec (I420) then videoconvert
//   jpegdec_videoconvert_2t     the same with videoconvert on two threads
//   avdec_videoconvert          avdec_mjpeg then videoconvert
// and the whole CameraPipeline (its own decoding chain and the appsink frame hand-over), fed
// by the same frames.
//
// Frames come in 4:2:0 (as the test pattern encodes by default) and 4:2:2 (as most UVC
// cameras send MJPG). Figures are the best of several rounds, wall time and process CPU time
// per frame; on a machine shared with other work the CPU time is the one to compare.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <turbojpeg.h>

#include "platform/capture/camera_pipeline.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kDistinctFrames = 4;
constexpr int kFramesPerRound = 60;
constexpr int kRounds = 4;

using Clock = std::chrono::steady_clock;

struct Cost {
    double wallMs = 0; // per frame
    double cpuMs = 0; // per frame
};

double ProcessCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double WallMs(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Encodes the SMPTE test pattern, in the given raw format, to JPEG frames in memory.
std::vector<GstBuffer *> EncodeFrames(const char *rawFormat)
{
    const std::string description = "videotestsrc pattern=smpte num-buffers="
        + std::to_string(kDistinctFrames) + " ! video/x-raw,format=" + rawFormat
        + ",width=" + std::to_string(kWidth) + ",height=" + std::to_string(kHeight)
        + ",framerate=30/1 ! jpegenc ! appsink name=out sync=false";
    GstElement *pipeline = gst_parse_launch(description.c_str(), nullptr);
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    std::vector<GstBuffer *> frames;
    while (GstSample *sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        frames.push_back(gst_buffer_ref(gst_sample_get_buffer(sample)));
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    if (frames.empty()) {
        std::fprintf(stderr, "no JPEG frames were made\n");
        std::exit(1);
    }
    return frames;
}

// parsed: the frames are marked as whole pictures, which avdec_mjpeg asks for (a camera's
// frames are, but its source does not say so).
GstCaps *JpegCaps(bool parsed = false)
{
    GstCaps *caps = gst_caps_new_simple("image/jpeg", "width", G_TYPE_INT, kWidth, "height",
        G_TYPE_INT, kHeight, "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
    if (parsed) gst_caps_set_simple(caps, "parsed", G_TYPE_BOOLEAN, TRUE, nullptr);
    return caps;
}

// Queues count frames, time-stamped 1/30 s apart, and the end of the stream on appsrc.
void QueueFrames(GstElement *appsrc, const std::vector<GstBuffer *> &frames, int count)
{
    for (int i = 0; i < count; ++i) {
        GstBuffer *buffer = gst_buffer_copy(frames[std::size_t(i) % frames.size()]);
        GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(GstClockTime(i), GST_SECOND, 30);
        GST_BUFFER_DURATION(buffer) = GST_SECOND / 30;
        gst_app_src_push_buffer(GST_APP_SRC(appsrc), buffer);
    }
    gst_app_src_end_of_stream(GST_APP_SRC(appsrc));
}

// Runs one round of a decoding chain; false when the chain cannot decode these frames.
bool RunChain(
    const std::string &chain, bool parsed, const std::vector<GstBuffer *> &frames, Cost *cost)
{
    const std::string description = "appsrc name=in format=time max-bytes=0 ! " + chain
        + " ! video/x-raw,format=BGRx ! fakesink sync=false";
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline || error) {
        if (error) g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return false;
    }
    GstElement *appsrc = gst_bin_get_by_name(GST_BIN(pipeline), "in");
    GstCaps *caps = JpegCaps(parsed);
    gst_app_src_set_caps(GST_APP_SRC(appsrc), caps);
    gst_caps_unref(caps);
    QueueFrames(appsrc, frames, kFramesPerRound);

    const double cpuBefore = ProcessCpuMs();
    const auto wallBefore = Clock::now();
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *end = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const double wall = WallMs(wallBefore);
    const double cpu = ProcessCpuMs() - cpuBefore;
    const bool decoded = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end) gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(appsrc);
    gst_object_unref(pipeline);
    cost->wallMs = wall / kFramesPerRound;
    cost->cpuMs = cpu / kFramesPerRound;
    return decoded;
}

// The whole camera pipeline, with a source that replays the frames as fast as they are taken.
bool RunCameraPipeline(const std::vector<GstBuffer *> &frames, Cost *cost)
{
    std::mutex lock;
    std::condition_variable counted;
    int delivered = 0;
    Platform::CameraPipeline camera;
    camera.SetFrameHandler([&](const Platform::CameraFrame &frame) {
        if (frame.width != kWidth || frame.height != kHeight) return;
        std::lock_guard guard(lock);
        ++delivered;
        counted.notify_all();
    });
    GstElement *appsrc = nullptr;
    const auto source = [&]() {
        appsrc = gst_element_factory_make("appsrc", nullptr);
        g_object_set(appsrc, "format", GST_FORMAT_TIME, "max-bytes", guint64(0), nullptr);
        GstCaps *caps = JpegCaps();
        gst_app_src_set_caps(GST_APP_SRC(appsrc), caps);
        gst_caps_unref(caps);
        return appsrc;
    };
    const Platform::CameraFormat format { kWidth, kHeight, 30, 1 };
    if (FAILED(camera.Initialise(source, format)) || FAILED(camera.BuildPreview())) return false;
    // Frames that pass before the format is reported are not handed over: the count and the
    // clocks start after Start, with frames enough queued for both.
    QueueFrames(appsrc, frames, kFramesPerRound * 2);
    if (FAILED(camera.Start())) return false;
    std::unique_lock guard(lock);
    const int first = delivered;
    const double cpuBefore = ProcessCpuMs();
    const auto wallBefore = Clock::now();
    counted.wait_for(
        guard, std::chrono::seconds(60), [&] { return delivered >= first + kFramesPerRound; });
    const double wall = WallMs(wallBefore);
    const double cpu = ProcessCpuMs() - cpuBefore;
    const int count = delivered - first;
    guard.unlock();
    camera.Free();
    if (count < kFramesPerRound) return false;
    cost->wallMs = wall / count;
    cost->cpuMs = cpu / count;
    return true;
}

Cost TurboReference(const std::vector<GstBuffer *> &frames)
{
    tjhandle turbo = tjInitDecompress();
    std::vector<unsigned char> out(std::size_t(kWidth) * kHeight * 4);
    const double cpuBefore = ProcessCpuMs();
    const auto wallBefore = Clock::now();
    for (int i = 0; i < kFramesPerRound; ++i) {
        GstMapInfo map;
        gst_buffer_map(frames[std::size_t(i) % frames.size()], &map, GST_MAP_READ);
        tjDecompress2(turbo, map.data, map.size, out.data(), kWidth, kWidth * 4, kHeight, TJPF_BGRX,
            TJFLAG_FASTDCT);
        gst_buffer_unmap(frames[std::size_t(i) % frames.size()], &map);
    }
    Cost cost { WallMs(wallBefore) / kFramesPerRound,
        (ProcessCpuMs() - cpuBefore) / kFramesPerRound };
    tjDestroy(turbo);
    return cost;
}

struct Candidate {
    const char *name;
    std::string chain; // empty: the whole CameraPipeline
    bool parsed = false;
};

void Keep(Cost *best, const Cost &round)
{
    best->wallMs = std::min(best->wallMs, round.wallMs);
    best->cpuMs = std::min(best->cpuMs, round.cpuMs);
}

} // namespace

int main(int argc, char **argv)
{
    gst_init(&argc, &argv);
    const std::vector<Candidate> candidates {
        { "jpegdec_bgrx", "jpegdec" },
        { "jpegdec_videoconvert", "jpegdec ! video/x-raw,format=I420 ! videoconvert" },
        { "jpegdec_videoconvert_2t",
            "jpegdec ! video/x-raw,format=I420 ! videoconvert n-threads=2" },
        { "avdec_videoconvert", "avdec_mjpeg ! videoconvert", true },
        { "camera_pipeline", "" },
    };
    std::printf("frame_size: %dx%d\n", kWidth, kHeight);
    std::printf("frames_per_round: %d\n", kFramesPerRound);
    std::printf("rounds: %d\n", kRounds);

    for (const char *subsampling : { "420", "422" }) {
        const auto frames = EncodeFrames(std::string(subsampling) == "420" ? "I420" : "Y42B");
        constexpr double kNone = 1e300;
        Cost reference { kNone, kNone };
        std::vector<Cost> best(candidates.size(), Cost { kNone, kNone });
        std::vector<bool> available(candidates.size(), true);
        // Rounds interleave the candidates, so a busy moment of the machine spreads over all.
        for (int round = 0; round < kRounds; ++round) {
            Keep(&reference, TurboReference(frames));
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                if (!available[i]) continue;
                Cost cost;
                available[i] = candidates[i].chain.empty()
                    ? RunCameraPipeline(frames, &cost)
                    : RunChain(candidates[i].chain, candidates[i].parsed, frames, &cost);
                if (available[i]) Keep(&best[i], cost);
            }
        }
        std::printf("decode_turbojpeg_bgrx_%s_ms_per_frame: %.2f\n", subsampling, reference.wallMs);
        std::printf(
            "decode_turbojpeg_bgrx_%s_cpu_ms_per_frame: %.2f\n", subsampling, reference.cpuMs);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const std::string name
                = std::string("decode_") + candidates[i].name + "_" + subsampling;
            std::printf("%s_available: %d\n", name.c_str(), available[i] ? 1 : 0);
            if (!available[i]) continue;
            std::printf("%s_ms_per_frame: %.2f\n", name.c_str(), best[i].wallMs);
            std::printf("%s_cpu_ms_per_frame: %.2f\n", name.c_str(), best[i].cpuMs);
            std::printf(
                "%s_cpu_vs_turbojpeg: %.2f\n", name.c_str(), best[i].cpuMs / reference.cpuMs);
        }
        for (GstBuffer *frame : frames)
            gst_buffer_unref(frame);
    }
    return 0;
}
