// A camera's capabilities become its format list: MJPG only, successive duplicates
// skipped, ordered by width then height, the last kept capability current; and the frame
// rates of a format.
#include <gtest/gtest.h>

#include "device_fixtures.h"
#include "media/devices/camera_tables.h"
#include "media/devices/device_enumerator.h"

namespace Zivi {
namespace {

using namespace device_fixtures;

// One camera's caps text, with its expected format descriptions, the frame rates of each format
// and the current format index.
struct FormatCase {
    const char *name;
    const char *caps;
    QStringList descriptions;
    std::vector<std::vector<int>> rates; // of each format, in list order
    int current;

    // Prints only the name, so gtest reports the case by it.
    friend void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }
};

class FormatListTest : public ::testing::TestWithParam<FormatCase> { };

TEST_P(FormatListTest, KeepsMjpgInSizeOrderWithTheLastKeptCurrent)
{
    HandCameraList cameras;
    cameras.present = { Camera("Camera", "video0", "0c45", "62e0", GetParam().caps) };
    // A table naming the camera, so that it is listed whatever its formats.
    DeviceEnumeratorImpl enumerator(
        cameras, ParseCameraTables("[SupportedCameras]\nVID_0C45 PID_62E0\n").supported);
    const ComPtr<IDeviceInfo> device = Device(enumerator, 0);
    ASSERT_TRUE(device);

    EXPECT_EQ(Descriptions(*device), GetParam().descriptions);
    std::vector<std::vector<int>> rates;
    for (int i = 0; i < device->GetFormatCount(); ++i) {
        const ComPtr<IFormatInfo> format = Format(*device, i);
        std::vector<int> formatRates;
        // Reads the rates at index 0, 1, 2 and so on until one is refused; the refusal ends that
        // format's list.
        for (int rate = 0;
             SUCCEEDED(format->GetFrameRate(static_cast<int>(formatRates.size()), &rate));)
            formatRates.push_back(rate);
        rates.push_back(formatRates);
    }
    EXPECT_EQ(rates, GetParam().rates);
    EXPECT_EQ(device->GetCurrentFormatIndex(), GetParam().current);

    // No formats gives no current media type; otherwise it equals the current format's media type,
    // which is MJPG.
    const std::optional<CaptureMediaType> type = device->GetCurrentMediaType();
    if (device->GetFormatCount() == 0) {
        EXPECT_FALSE(type);
    } else {
        ASSERT_TRUE(type);
        CaptureMediaType currentFormatType;
        ASSERT_EQ(Format(*device, GetParam().current)->GetMediaType(&currentFormatType), S_OK);
        EXPECT_EQ(*type, currentFormatType);
        EXPECT_EQ(type->subtype, "MJPG");
    }
}

// In the first case both YUY2 entries are dropped, leaving 640 and 1280; the last kept is 1280 x
// 720, at index 1 after sorting. In the third, dropping the raw entry leaves the 15/1 JPEG right
// after the equal 30/1 one, so it goes as a duplicate. In SortedByWidthThenHeight the last kept,
// 1280 x 720, sorts to index 1, and 30000/1001, about 29.97, is listed as 29.
const FormatCase kFormatCases[] = {
    { "Yuy2AtTheSameSizesIsSkipped",
        "video/x-raw, format=YUY2, width=640, height=480, framerate=30/1; "
        "image/jpeg, width=640, height=480, framerate=30/1; "
        "video/x-raw, format=YUY2, width=1280, height=720, framerate=15/1; "
        "image/jpeg, width=1280, height=720, framerate=30/1",
        { "MJPG,640 x 480", "MJPG,1280 x 720" }, { { 30 }, { 30 } }, 1 },
    { "SuccessiveDuplicateIsSkippedButARepeatLaterIsKept",
        "image/jpeg, width=640, height=480, framerate=30/1; "
        "image/jpeg, width=640, height=480, framerate=15/1; "
        "image/jpeg, width=1280, height=720, framerate=30/1; "
        "image/jpeg, width=640, height=480, framerate=5/1",
        // Kept: 640 (30), 1280, 640 (5); each went to the front, so the later 640 sorts first.
        { "MJPG,640 x 480", "MJPG,640 x 480", "MJPG,1280 x 720" }, { { 5 }, { 30 }, { 30 } }, 0 },
    { "RawBetweenTwoEqualJpegsStillMakesADuplicate",
        "image/jpeg, width=640, height=480, framerate=30/1; "
        "video/x-raw, format=YUY2, width=640, height=480, framerate=30/1; "
        "image/jpeg, width=640, height=480, framerate=15/1",
        { "MJPG,640 x 480" }, { { 30 } }, 0 },
    { "SortedByWidthThenHeight",
        "image/jpeg, width=1920, height=1080, framerate={ 30/1, 15/1 }; "
        "image/jpeg, width=1280, height=960, framerate=30/1; "
        "image/jpeg, width=640, height=480, framerate=30/1; "
        "image/jpeg, width=1280, height=720, framerate=30/1",
        { "MJPG,640 x 480", "MJPG,1280 x 720", "MJPG,1280 x 960", "MJPG,1920 x 1080" },
        { { 30 }, { 30 }, { 30 }, { 30, 15 } }, 1 },
    { "NtscRateIsTruncated", "image/jpeg, width=640, height=480, framerate=30000/1001",
        { "MJPG,640 x 480" }, { { 29 } }, 0 },
    { "NoMjpgGivesNoFormats", "video/x-raw, format=YUY2, width=640, height=480, framerate=30/1", {},
        {}, 0 },
};

// The case name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Capabilities, FormatListTest, ::testing::ValuesIn(kFormatCases),
    [](const auto &param) { return std::string(param.param.name); });

// One 1920 x 1080 camera with rates 30 and 15, given in that order.
class FrameRateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set after the enumerator is built; this works because the enumerator reads the list only
        // on first use.
        cameras_.present = { Camera("Camera", "video0", "0c45", "62e0",
            "image/jpeg, width=1920, height=1080, framerate={ 30/1, 15/1 }") };
        device_ = Device(enumerator_, 0);
        ASSERT_TRUE(device_);
        format_ = Format(*device_, 0);
        ASSERT_TRUE(format_);
    }

    HandCameraList cameras_;
    // Declared after cameras_ so that the list it refers to is built first; the empty table lists
    // any MJPG camera.
    DeviceEnumeratorImpl enumerator_ { cameras_, {} };
    ComPtr<IDeviceInfo> device_;
    ComPtr<IFormatInfo> format_;
};

TEST_F(FrameRateTest, IntervalsOf333333And666666Are30And15)
{
    int rate = 0;
    ASSERT_EQ(format_->GetFrameRate(0, &rate), S_OK);
    EXPECT_EQ(rate, 30);
    ASSERT_EQ(format_->GetFrameRate(1, &rate), S_OK);
    EXPECT_EQ(rate, 15);
    // -1 marks the output so that the refused calls can be seen to leave it untouched.
    rate = -1;
    EXPECT_EQ(format_->GetFrameRate(2, &rate), E_INVALIDARG);
    EXPECT_EQ(format_->GetFrameRate(-1, &rate), E_INVALIDARG);
    EXPECT_EQ(rate, -1);
}

TEST_F(FrameRateTest, ChoosingARateWritesItsIntervalIntoTheMediaType)
{
    CaptureMediaType type;
    ASSERT_EQ(format_->GetMediaType(&type), S_OK);
    // Rate index 0 is current at the start, so the interval is that of 30.
    EXPECT_EQ(type, (CaptureMediaType { "MJPG", 1920, 1080, 333333 }));

    ASSERT_EQ(format_->SetFrameRateIndex(1), S_OK);
    EXPECT_EQ(format_->GetFrameRateIndex(), 1);
    ASSERT_EQ(format_->GetMediaType(&type), S_OK);
    EXPECT_EQ(type.averageTimePerFrame, 666666);
    // Format 0 is the device's current format, so its choice shows in the device's media type too.
    EXPECT_EQ(device_->GetCurrentMediaType()->averageTimePerFrame, 666666);

    EXPECT_EQ(format_->SetFrameRateIndex(2), E_INVALIDARG);
    // A refused index keeps the earlier choice and its interval.
    EXPECT_EQ(format_->GetFrameRateIndex(), 1);
    ASSERT_EQ(format_->GetMediaType(&type), S_OK);
    EXPECT_EQ(type.averageTimePerFrame, 666666);
}

TEST_F(FrameRateTest, FormatIndicesOutsideTheListAreRefused)
{
    // The camera has one format, so only index 0 is valid.
    EXPECT_EQ(device_->SetCurrentFormatIndex(1), E_INVALIDARG);
    EXPECT_EQ(device_->SetCurrentFormatIndex(-1), E_INVALIDARG);
    EXPECT_EQ(device_->GetCurrentFormatIndex(), 0);
    ComPtr<IFormatInfo> format;
    EXPECT_EQ(device_->GetFormat(1, format.Put()), E_INVALIDARG);
}

} // namespace
} // namespace Zivi
