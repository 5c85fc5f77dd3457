// The camera pipeline streams a test-pattern camera: the format it reports, the frames it
// hands over, the states of its operations, a format the camera refuses, and the renderer
// element or the appsink at its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include "camera_test_support.h"
#include "platform/capture/renderer_attach.h"

namespace {

using namespace CaptureTesting;
using Platform::CameraFormat;
using Platform::CameraPipeline;

constexpr HRESULT kFail = E_FAIL;

// The top row of the SMPTE pattern: a white bar, then a yellow one. The encoder stores the
// pattern's studio-range samples as they are, so white comes back near 235, not 255.
void ExpectBars(const std::vector<std::uint8_t> &pixels, int width)
{
    ASSERT_GE(pixels.size(), std::size_t(width) * 4);
    const std::uint8_t *white = &pixels[0];
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(white[channel], 234, 12) << "white, channel " << channel;
    // B, G, R, x: yellow has no blue.
    const std::uint8_t *yellow = &pixels[std::size_t(width * 3 / 14) * 4];
    EXPECT_LT(yellow[0], 60);
    EXPECT_GT(yellow[1], 180);
    EXPECT_GT(yellow[2], 180);
}

struct OpenCase {
    const char *name;
    std::optional<CameraFormat> format;
    int width;
    int height;
    std::int64_t frameInterval;
};

// One pipeline opened again and again: each open reports its own format once and streams
// frames of that size, and a stop ends the frames.
TEST(CameraPipelineStreams, EachOpenReportsItsFormatOnceAndStreamsItsFrames)
{
    const OpenCase cases[] = {
        { "640x480 at 30", CameraFormat { 640, 480, 30, 1 }, 640, 480, 333333 },
        { "1280x720 at 15", CameraFormat { 1280, 720, 15, 1 }, 1280, 720, 666666 },
        // No format: the camera's MJPG at the size it negotiates (the pattern's default).
        { "no format", std::nullopt, 320, 240, 333333 },
    };
    Recorder recorder;
    CameraPipeline camera;
    recorder.Attach(camera);
    std::size_t opens = 0;
    for (const OpenCase &c : cases) {
        SCOPED_TRACE(c.name);
        ++opens;
        const std::int64_t beforeStart = SteadyNanoseconds();
        ASSERT_EQ(Open(camera, BarsCamera(), c.format), S_OK);
        EXPECT_EQ(camera.CurrentState(), CameraPipeline::State::Previewing);

        const auto formats = recorder.Formats();
        ASSERT_EQ(formats.size(), opens);
        EXPECT_EQ(formats.back().width, c.width);
        EXPECT_EQ(formats.back().height, c.height);
        EXPECT_EQ(formats.back().frameInterval, c.frameInterval);
        EXPECT_EQ(recorder.FormatThreads().back(), std::this_thread::get_id());

        ASSERT_TRUE(recorder.WaitForMoreFrames(3));
        std::vector<std::uint8_t> pixels;
        const auto frame = recorder.LastFrame(&pixels);
        EXPECT_EQ(frame.width, c.width);
        EXPECT_EQ(frame.height, c.height);
        EXPECT_EQ(frame.stride, c.width * 4);
        EXPECT_EQ(frame.length, std::size_t(c.width) * 4 * std::size_t(c.height));
        ASSERT_EQ(pixels.size(), frame.length);
        ExpectBars(pixels, c.width);
        EXPECT_NE(recorder.FrameThread(), std::this_thread::get_id());
        // The capture time is on the monotonic clock: after the start, not in the future.
        EXPECT_GE(frame.captureTime, beforeStart);
        EXPECT_LE(frame.captureTime, SteadyNanoseconds());

        ASSERT_EQ(camera.Stop(), S_OK);
        EXPECT_EQ(camera.CurrentState(), CameraPipeline::State::PreviewBuilt);
        const int framesAtStop = recorder.Frames();
        RunFor(150ms);
        EXPECT_EQ(recorder.Frames(), framesAtStop);
        EXPECT_EQ(recorder.Formats().size(), opens);
    }
}

// A camera that offers 640 x 480 only, asked for 1920 x 1080: the start fails with the reason
// in the log, nothing is reported, and the same pipeline then opens a format it offers.
TEST(CameraPipelineStart, RefusedFormatFailsWithReasonAndLeavesThePipelineUsable)
{
    const auto smallCamera = Camera(
        "videotestsrc is-live=true pattern=smpte ! video/x-raw,width=640,height=480 ! jpegenc");
    Recorder recorder;
    CameraPipeline camera;
    recorder.Attach(camera);
    int lost = 0;
    camera.SetLostHandler([&] { ++lost; });
    const LogMark log;

    ASSERT_EQ(camera.Initialise(smallCamera, CameraFormat { 1920, 1080, 30, 1 }), S_OK);
    ASSERT_EQ(camera.BuildPreview(), S_OK);
    EXPECT_EQ(camera.Start(), kFail);
    EXPECT_EQ(camera.CurrentState(), CameraPipeline::State::PreviewBuilt);
    const std::string written = log.Since();
    EXPECT_NE(written.find(" *** CCpatureDevice::StartPreview  Cannot run preview graph,Error: "
                           "-2147467259 \n"),
        std::string::npos)
        << written;
    EXPECT_NE(written.find("not-negotiated"), std::string::npos) << written;
    RunFor(100ms);
    EXPECT_TRUE(recorder.Formats().empty());
    EXPECT_EQ(recorder.Frames(), 0);
    EXPECT_EQ(lost, 0);

    ASSERT_EQ(Open(camera, smallCamera, CameraFormat { 640, 480, 30, 1 }), S_OK);
    ASSERT_TRUE(recorder.WaitForMoreFrames(2));
    EXPECT_EQ(recorder.LastFrame().width, 640);
}

// The operations' results in each state, as the capture object relies on them.
TEST(CameraPipelineStates, OperationsAnswerByState)
{
    Recorder recorder;
    CameraPipeline camera;
    recorder.Attach(camera);
    EXPECT_EQ(camera.BuildPreview(), kFail);
    EXPECT_EQ(camera.Start(), kFail);
    EXPECT_EQ(camera.Stop(), S_OK);

    const LogMark log;
    EXPECT_EQ(camera.Initialise([] { return static_cast<GstElement *>(nullptr); },
                  CameraFormat { 640, 480, 30, 1 }),
        kFail);
    EXPECT_EQ(camera.CurrentState(), CameraPipeline::State::Empty);
    EXPECT_NE(log.Since().find(" *** CCpatureDevice::InitCapFilters Cannot create video capture "
                               "filter.Error =  -2147467259 \n"),
        std::string::npos)
        << log.Since();

    ASSERT_EQ(camera.Initialise(BarsCamera(), CameraFormat { 640, 480, 30, 1 }), S_OK);
    EXPECT_EQ(camera.CurrentState(), CameraPipeline::State::Initialised);
    EXPECT_EQ(camera.Start(), kFail);
    ASSERT_EQ(camera.BuildPreview(), S_OK);
    EXPECT_EQ(camera.BuildPreview(), S_OK);
    ASSERT_EQ(camera.Start(), S_OK);
    EXPECT_EQ(camera.Start(), S_OK);
    EXPECT_EQ(camera.BuildPreview(), kFail);
    EXPECT_EQ(recorder.Formats().size(), 1u);

    // Tearing down goes back to the opened camera, which builds and streams again.
    camera.TearDown();
    EXPECT_EQ(camera.CurrentState(), CameraPipeline::State::Initialised);
    ASSERT_EQ(camera.BuildPreview(), S_OK);
    ASSERT_EQ(camera.Start(), S_OK);
    EXPECT_EQ(recorder.Formats().size(), 2u);
    ASSERT_TRUE(recorder.WaitForMoreFrames(2));

    camera.Free();
    EXPECT_EQ(camera.CurrentState(), CameraPipeline::State::Empty);
    EXPECT_EQ(camera.Start(), kFail);
}

// A raw camera whose buffers carry rows padded to 48 bytes for 10 pixels: the frames handed
// over have packed rows with the same pixels.
TEST(CameraPipelineFrames, PaddedRowsArePackedToWidthTimesFour)
{
    constexpr int kWidth = 10, kHeight = 4, kPaddedStride = 48;
    const auto pixelAt
        = [](int x, int y, int channel) { return std::uint8_t(y * 40 + x * 3 + channel); };
    // The capsfilter tells the formats of the camera, as a camera's source does once open.
    GstElement *appsrc = nullptr;
    const auto camera = [&]() {
        GstElement *bin = Camera("appsrc name=camera is-live=true format=time do-timestamp=true"
                                 " ! capsfilter caps=\"video/x-raw,format=BGRx,width=10,height=4,"
                                 "framerate=30/1\"")();
        appsrc = gst_bin_get_by_name(GST_BIN(bin), "camera");
        gst_object_unref(appsrc); // the bin holds it
        return bin;
    };
    const auto push = [&] {
        GstBuffer *buffer = gst_buffer_new_allocate(nullptr, kPaddedStride * kHeight, nullptr);
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_WRITE);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kPaddedStride / 4; ++x)
                for (int channel = 0; channel < 4; ++channel)
                    map.data[y * kPaddedStride + x * 4 + channel]
                        = x < kWidth ? pixelAt(x, y, channel) : 0xEE;
        gst_buffer_unmap(buffer, &map);
        gsize offsets[GST_VIDEO_MAX_PLANES] = { 0 };
        gint strides[GST_VIDEO_MAX_PLANES] = { kPaddedStride };
        gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_BGRx,
            kWidth, kHeight, 1, offsets, strides);
        gst_app_src_push_buffer(GST_APP_SRC(appsrc), buffer);
    };

    Recorder recorder;
    CameraPipeline pipeline;
    recorder.Attach(pipeline);
    ASSERT_EQ(pipeline.Initialise(camera, std::nullopt), S_OK);
    ASSERT_EQ(pipeline.BuildPreview(), S_OK);
    push(); // the caps and a first picture, for the start to see
    ASSERT_EQ(pipeline.Start(), S_OK);
    ASSERT_EQ(recorder.Formats().size(), 1u);
    EXPECT_EQ(recorder.Formats()[0].width, kWidth);
    EXPECT_EQ(recorder.Formats()[0].frameInterval, 333333);
    ASSERT_TRUE(RunUntil([&] {
        push();
        return recorder.Frames() > 0;
    }));

    std::vector<std::uint8_t> pixels;
    const auto frame = recorder.LastFrame(&pixels);
    EXPECT_EQ(frame.stride, kWidth * 4);
    ASSERT_EQ(pixels.size(), std::size_t(kWidth * 4 * kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_EQ(
                    pixels[std::size_t(y * kWidth * 4 + x * 4 + channel)], pixelAt(x, y, channel))
                    << "x " << x << " y " << y << " channel " << channel;
}

struct RendererCase {
    const char *name;
    const char *factory;
    int attaches; // calls of the attach function
    bool rendered; // the preview ends in the renderer element
    const char *trace; // a trace line expected, or null for none about the renderer
};

void PrintTo(const RendererCase &c, std::ostream *out)
{
    *out << c.name;
}

class CameraPipelineRenderer : public testing::TestWithParam<RendererCase> { };

TEST_P(CameraPipelineRenderer, FramesArriveThroughTheRendererOrTheAppSink)
{
    const RendererCase &c = GetParam();
    int attached = 0;
    Recorder recorder;
    CameraPipeline camera(
        c.factory, [&](GstElement *renderer, CameraPipeline::RendererCallback callback) {
            ++attached;
            return Platform::AttachRendererCallback(renderer, std::move(callback));
        });
    recorder.Attach(camera);
    const LogMark log;

    ASSERT_EQ(Open(camera, BarsCamera(), CameraFormat { 640, 480, 30, 1 }), S_OK);
    EXPECT_EQ(camera.UsesRenderer(), c.rendered);
    ASSERT_TRUE(recorder.WaitForMoreFrames(2));
    std::vector<std::uint8_t> pixels;
    const Platform::CameraFrame last = recorder.LastFrame(&pixels);
    EXPECT_EQ(last.width, 640);
    EXPECT_GT(last.captureTime, 0);
    ExpectBars(pixels, 640);
    camera.Free();

    EXPECT_EQ(attached, c.attaches);
    const std::string written = log.Since();
    if (c.trace)
        EXPECT_NE(written.find(c.trace), std::string::npos) << written;
    else
        EXPECT_EQ(written.find("Render"), std::string::npos) << written;
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraPipelineRenderer,
    testing::Values(
        RendererCase { "not_installed", "docuvio-no-such-renderer", 0, false, nullptr },
        // The plug-in built with the tests, found through the test environment's plug-in path.
        RendererCase { "the_plugin", Platform::kRendererFactory, 1, true, nullptr },
        // An element without the renderer's control properties is refused.
        RendererCase { "not_the_renderer", "appsink", 1, false,
            " *** CCpatureDevice::BuildPreviewGraph VideoRendererControl Can't set call back, "
            "Error= -2147467262 \n" }),
    [](const testing::TestParamInfo<RendererCase> &row) { return row.param.name; });

} // namespace
