// Caps of a device become capability lists: subtypes, sizes and frame intervals.
#include "platform/camera/camera_capabilities.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

namespace Platform {
namespace {

// One case: a test name, a caps string for GStreamer to parse, and the capabilities expected in
// the same order.
struct CapsCase {
    const char *name;
    const char *caps;
    std::vector<CameraCapability> expected;

    // gtest prints only the name on failure instead of dumping the struct's bytes.
    friend void PrintTo(const CapsCase &c, std::ostream *os) { *os << c.name; }
};

class CapabilitiesFromCapsTest : public ::testing::TestWithParam<CapsCase> {
protected:
    // gst_caps_from_string needs GStreamer initialised; once for the suite covers every case.
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
};

TEST_P(CapabilitiesFromCapsTest, ReadsEachStructureAndSizeInOrder)
{
    GstCaps *caps = gst_caps_from_string(GetParam().caps);
    // A caps string that does not parse gives null, which stops the test before the unref.
    ASSERT_NE(caps, nullptr);
    EXPECT_EQ(CapabilitiesFromCaps(caps), GetParam().expected);
    gst_caps_unref(caps);
}

// Intervals are 10,000,000 divided by the rate, truncated: 30/1 gives 333333 and 30000/1001 gives
// 333666. A range lists the common rates inside it (30, 25, 24, 20, 15, 10, 7.5 and 5), or only
// its top when none fall inside: 3/1 gives 3333333. A 0/1 rate gives no intervals. Width and
// height lists pair up by position.
const CapsCase kCases[] = {
    { "JpegWithTwoRates", "image/jpeg, width=1920, height=1080, framerate={ 30/1, 15/1 }",
        { { "MJPG", 1920, 1080, { 333333, 666666 } } } },
    { "RawAndJpegKeepTheirOrder",
        "video/x-raw, format=YUY2, width=640, height=480, framerate=30/1; "
        "image/jpeg, width=640, height=480, framerate=30000/1001",
        { { "YUY2", 640, 480, { 333333 } }, { "MJPG", 640, 480, { 333666 } } } },
    { "RateRangeGivesTheCommonRatesInside",
        "image/jpeg, width=1280, height=720, framerate=[ 1/1, 30/1 ]",
        { { "MJPG", 1280, 720,
            { 333333, 400000, 416666, 500000, 666666, 1000000, 1333333, 2000000 } } } },
    { "RateRangeWithoutCommonRateGivesItsTop",
        "image/jpeg, width=640, height=480, framerate=[ 1/1, 3/1 ]",
        { { "MJPG", 640, 480, { 3333333 } } } },
    { "SizeRangeGivesTheLargestSize",
        "image/jpeg, width=[ 16, 1280 ], height=[ 16, 720 ], framerate=30/1",
        { { "MJPG", 1280, 720, { 333333 } } } },
    { "SizeListsGiveOneEntryPerPair",
        "image/jpeg, width={ 640, 320 }, height={ 480, 240 }, framerate=15/1",
        { { "MJPG", 640, 480, { 666666 } }, { "MJPG", 320, 240, { 666666 } } } },
    { "NoRateAndVariableRateGiveNoIntervals",
        "video/x-raw, format=NV12, width=320, height=240; image/jpeg, width=320, height=240, "
        "framerate=0/1",
        { { "NV12", 320, 240, {} }, { "MJPG", 320, 240, {} } } },
    { "OtherMediaTypesByName",
        "video/x-h264, width=1920, height=1080, framerate=30/1; video/x-h265, width=640, "
        "height=480, framerate=30/1",
        { { "H264", 1920, 1080, { 333333 } }, { "HEVC", 640, 480, { 333333 } } } },
};

// The name generator makes each case's name the test name, so names must be letters, digits or
// underscores only.
INSTANTIATE_TEST_SUITE_P(Caps, CapabilitiesFromCapsTest, ::testing::ValuesIn(kCases),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
} // namespace Platform
