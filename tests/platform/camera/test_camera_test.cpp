// The test camera through GStreamer's real device monitor: its listing, its controls,
// plugging and unplugging by its control file, and the pictures of its source element.
// DOCUVIO_TEST_CAMERA names the control file (see CMakeLists.txt).
#include "platform/camera/camera_monitor.h"
#include "platform/camera/test_camera.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "main_context_wait.h"

namespace Platform {
namespace {

// Rewrites the control file named by the environment variable (opening truncates it). The test
// camera reads this file to know whether it is plugged.
void WriteControlFile(const char *state)
{
    std::ofstream(std::getenv(kTestCameraVariable)) << state << "\n";
}

// Picks the camera by its friendly name; null when it is not listed, for example while unplugged.
CameraDevicePtr FindTestCamera(const std::vector<CameraDevicePtr> &cameras)
{
    for (const CameraDevicePtr &camera : cameras)
        if (camera->friendlyName == kTestCameraName) return camera;
    return nullptr;
}

class TestCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test needs the control file, so the test stops here if the variable is missing.
        ASSERT_NE(std::getenv(kTestCameraVariable), nullptr);
        // Each test starts plugged, so an unplug left by an earlier test does not carry over.
        WriteControlFile("plugged");
    }

    // EXPECT is used because ASSERT cannot be used in a function that returns a value. A failed
    // listing still fails the test and yields null here.
    CameraDevicePtr ListedTestCamera()
    {
        std::vector<CameraDevicePtr> cameras;
        EXPECT_TRUE(m_monitor.Cameras(&cameras));
        return FindTestCamera(cameras);
    }

    CameraMonitor m_monitor;
};

TEST_F(TestCameraTest, IsListedWithItsIdentityAndFormats)
{
    const CameraDevicePtr camera = ListedTestCamera();
    ASSERT_NE(camera, nullptr);
    // The path is built from the USB identifiers and the upper-cased serial; there is no /dev
    // node, so nodePath is empty.
    EXPECT_EQ(camera->path, "USB#VID_1D6B&PID_0102#DOCUVIO-TEST-CAMERA");
    EXPECT_TRUE(camera->nodePath.isEmpty());
    // 333333 and 666666 are the intervals of 30 and 15 frames a second.
    const std::vector<std::int64_t> rates = { 333333, 666666 };
    // The order is the one the camera offers: YUY2 first, then the JPEG sizes from largest to
    // smallest.
    const std::vector<CameraCapability> expected = { { "YUY2", 640, 480, rates },
        { "MJPG", 1920, 1080, rates }, { "MJPG", 1280, 720, rates }, { "MJPG", 640, 480, rates } };
    EXPECT_EQ(camera->capabilities, expected);
}

TEST_F(TestCameraTest, AnswersBrightnessAndAutoFocusItself)
{
    const CameraDevicePtr camera = ListedTestCamera();
    ASSERT_NE(camera, nullptr);
    // Unlike a V4L2 device, the test camera answers controls itself.
    ASSERT_NE(camera->selfControls, nullptr);
    CameraSelfControls &controls = *camera->selfControls;

    CameraControlRange range;
    ASSERT_EQ(controls.QueryControl(CameraControl::Brightness, &range), S_OK);
    EXPECT_EQ(range.minimum, 0);
    EXPECT_EQ(range.maximum, 255);
    EXPECT_EQ(range.defaultValue, 128);
    std::int32_t value = -1;
    ASSERT_EQ(controls.GetControl(CameraControl::Brightness, &value), S_OK);
    EXPECT_EQ(value, 128);
    ASSERT_EQ(controls.GetControl(CameraControl::FocusAuto, &value), S_OK);
    EXPECT_EQ(value, 1);

    ASSERT_EQ(controls.SetControl(CameraControl::Brightness, 200), S_OK);
    ASSERT_EQ(controls.GetControl(CameraControl::Brightness, &value), S_OK);
    EXPECT_EQ(value, 200);
    // Like a camera, it keeps a value to the range.
    ASSERT_EQ(controls.SetControl(CameraControl::Brightness, 300), S_OK);
    ASSERT_EQ(controls.GetControl(CameraControl::Brightness, &value), S_OK);
    // 300 is above the maximum of 255, so the stored value is 255.
    EXPECT_EQ(value, 255);
    ASSERT_EQ(controls.SetControl(CameraControl::FocusAuto, 0), S_OK);
    ASSERT_EQ(controls.GetControl(CameraControl::FocusAuto, &value), S_OK);
    EXPECT_EQ(value, 0);

    // Controls it lacks fail as on a camera's node, changing nothing.
    EXPECT_EQ(
        controls.QueryControl(CameraControl::PowerLineFrequency, &range), E_PROP_ID_UNSUPPORTED);
    EXPECT_EQ(controls.SetControl(CameraControl::FocusAbsolute, 10), E_PROP_ID_UNSUPPORTED);
    value = -1;
    // The value was -1 before the call; a failing call leaves it unchanged.
    EXPECT_EQ(controls.GetControl(CameraControl::FocusAbsolute, &value), E_PROP_ID_UNSUPPORTED);
    EXPECT_EQ(value, -1);
}

TEST_F(TestCameraTest, UnplugAndPlugEachCallTheHandlerOnce)
{
    ASSERT_NE(ListedTestCamera(), nullptr);
    std::vector<bool> listedAtCall;
    // The handler asks the monitor again on each call and records whether the test camera was
    // listed at that moment.
    m_monitor.SetChangeHandler([&] { listedAtCall.push_back(ListedTestCamera() != nullptr); });

    WriteControlFile("unplugged");
    // The handler is only called while the main context runs, so the loop spins until the first
    // call, which must reflect the unplug.
    ASSERT_TRUE(RunMainContextUntil([&] { return !listedAtCall.empty(); }));
    WriteControlFile("plugged");
    // ">= 2" lets the wait end even if more calls than expected came. The exact check below then
    // catches those.
    ASSERT_TRUE(RunMainContextUntil([&] { return listedAtCall.size() >= 2; }));
    // The start-up messages of the monitor's providers were no change; the removal was
    // reported once, before the arrival.
    EXPECT_EQ(listedAtCall, (std::vector<bool> { false, true }));
}

// Runs the camera's source element into "caps ! rest ! appsink name=sink" and gives samples.
class SourcePipeline {
public:
    // Results are recorded in flags and checked through Running(), since a constructor cannot use
    // ASSERT.
    SourcePipeline(const CameraDevice &camera, const char *caps, const char *rest)
    {
        // The caps are quoted so that their commas stay inside one property value of the
        // capsfilter.
        const std::string description = std::string("capsfilter name=wanted caps=\"") + caps
            + "\" ! " + rest + " ! appsink name=sink";
        m_pipeline = gst_parse_launch(description.c_str(), nullptr);
        GstElement *source = camera.CreateElement("camera");
        // gst_bin_get_by_name returns a new reference; it is released after linking, and the
        // pipeline keeps its own.
        GstElement *wanted = gst_bin_get_by_name(GST_BIN(m_pipeline), "wanted");
        gst_bin_add(GST_BIN(m_pipeline), source);
        m_linked = gst_element_link(source, wanted);
        gst_object_unref(wanted);
        // This reference is kept for pulling samples and released in the destructor.
        m_sink = gst_bin_get_by_name(GST_BIN(m_pipeline), "sink");
        m_playing
            = gst_element_set_state(m_pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    }
    ~SourcePipeline()
    {
        // The pipeline is set to NULL before the unrefs, so streaming stops while the sink is
        // still held.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_sink);
        gst_object_unref(m_pipeline);
    }

    bool Running() const { return m_linked && m_playing; }
    // Null when no frame came within five seconds.
    GstSample *Pull() { return gst_app_sink_try_pull_sample(GST_APP_SINK(m_sink), 5 * GST_SECOND); }

private:
    GstElement *m_pipeline = nullptr;
    GstElement *m_sink = nullptr;
    bool m_linked = false;
    bool m_playing = false;
};

// The channels are held as ints, so differences between two pixels can go negative before
// std::abs.
struct Bgrx {
    int blue, green, red;
};

// Assumes 4 bytes per pixel and no row padding, with the width taken from the sample's caps. For
// example, x=4, y=440 at width 640 reads from byte (440*640+4)*4 = 1126416.
Bgrx PixelAt(GstSample *sample, int x, int y)
{
    const GstStructure *format = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
    int width = 0;
    gst_structure_get_int(format, "width", &width);
    GstMapInfo map;
    gst_buffer_map(gst_sample_get_buffer(sample), &map, GST_MAP_READ);
    // The size_t cast keeps the offset product out of int arithmetic.
    const guint8 *pixel = map.data + (static_cast<std::size_t>(y) * width + x) * 4;
    const Bgrx result { pixel[0], pixel[1], pixel[2] };
    gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
    return result;
}

TEST_F(TestCameraTest, JpegFramesShowTheColourBarsWithAMovingSquare)
{
    const CameraDevicePtr camera = ListedTestCamera();
    ASSERT_NE(camera, nullptr);
    SourcePipeline pipeline(*camera, "image/jpeg,width=640,height=480,framerate=30/1",
        "jpegdec ! videoconvert ! video/x-raw,format=BGRx");
    ASSERT_TRUE(pipeline.Running());
    GstSample *first = pipeline.Pull();
    ASSERT_NE(first, nullptr);

    // The first bar is a light grey.
    const Bgrx corner = PixelAt(first, 0, 0);
    EXPECT_GE(corner.red, 160);
    EXPECT_GE(corner.green, 160);
    EXPECT_GE(corner.blue, 160);
    // A grey has nearly equal channels: the two differences together may be at most 24.
    EXPECT_LE(std::abs(corner.red - corner.green) + std::abs(corner.green - corner.blue), 24);

    // Half a second later the square has moved on along the bottom band (row 440, left of
    // the noise field at its right end); the bars above are as they were.
    const GstClockTime start = GST_BUFFER_PTS(gst_sample_get_buffer(first));
    GstSample *later = nullptr;
    while (!later) {
        GstSample *next = pipeline.Pull();
        ASSERT_NE(next, nullptr);
        if (GST_BUFFER_PTS(gst_sample_get_buffer(next)) >= start + GST_SECOND / 2)
            later = next;
        else
            gst_sample_unref(next);
    }
    int bandChange = 0;
    int barsChange = 0;
    // Every fourth column is checked. On the band only the left half counts, away from the noise
    // field; the bar row is checked across the whole width.
    for (int x = 0; x < 640; x += 4) {
        const Bgrx a = PixelAt(first, x, 440), b = PixelAt(later, x, 440);
        if (x < 320)
            bandChange = std::max(bandChange, std::abs(a.red - b.red) + std::abs(a.blue - b.blue));
        const Bgrx c = PixelAt(first, x, 100), d = PixelAt(later, x, 100);
        barsChange = std::max(barsChange, std::abs(c.red - d.red) + std::abs(c.blue - d.blue));
    }
    // The band must change clearly where the square moved, while the bars stay within a small
    // tolerance of 12.
    EXPECT_GE(bandChange, 100);
    EXPECT_LE(barsChange, 12);
    gst_sample_unref(first);
    gst_sample_unref(later);
}

// One requested format and the media type, size and whole-number rate the sample must show.
struct FormatCase {
    const char *name;
    const char *caps;
    const char *mediaType;
    int width;
    int height;
    int rate;

    friend void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }
};

// Reuses TestCameraTest's SetUp (plugged control file) and monitor for each format.
class TestCameraFormatTest : public TestCameraTest,
                             public ::testing::WithParamInterface<FormatCase> { };

TEST_P(TestCameraFormatTest, DeliversTheFormatAskedFor)
{
    const CameraDevicePtr camera = ListedTestCamera();
    ASSERT_NE(camera, nullptr);
    // identity leaves the buffers as they are, so the sample's caps are the format the camera
    // delivered.
    SourcePipeline pipeline(*camera, GetParam().caps, "identity");
    ASSERT_TRUE(pipeline.Running());
    GstSample *sample = pipeline.Pull();
    ASSERT_NE(sample, nullptr);
    const GstStructure *format = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
    EXPECT_STREQ(gst_structure_get_name(format), GetParam().mediaType);
    int width = 0, height = 0, numerator = 0, denominator = 0;
    gst_structure_get_int(format, "width", &width);
    gst_structure_get_int(format, "height", &height);
    gst_structure_get_fraction(format, "framerate", &numerator, &denominator);
    EXPECT_EQ(width, GetParam().width);
    EXPECT_EQ(height, GetParam().height);
    EXPECT_EQ(numerator, GetParam().rate);
    EXPECT_EQ(denominator, 1);
    EXPECT_GT(gst_buffer_get_size(gst_sample_get_buffer(sample)), 0u);
    gst_sample_unref(sample);
}

// Caps without a size get the first size offered, 1920x1080 at 30. YUY2 is offered only at
// 640x480.
const FormatCase kFormats[] = {
    { "Jpeg720p15", "image/jpeg,width=1280,height=720,framerate=15/1", "image/jpeg", 1280, 720,
        15 },
    { "JpegAnySizeIsTheFirstOffered", "image/jpeg", "image/jpeg", 1920, 1080, 30 },
    { "Yuy2", "video/x-raw,format=YUY2", "video/x-raw", 640, 480, 30 },
};

INSTANTIATE_TEST_SUITE_P(Formats, TestCameraFormatTest, ::testing::ValuesIn(kFormats),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
} // namespace Platform
