// The process-wide device list over GStreamer's real device monitor, with the test camera
// (DOCUVIO_TEST_CAMERA names its control file, see CMakeLists.txt): its entry and formats,
// the start-up choice, and unplugging and plugging it while the list is in use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "device_fixtures.h"
#include "main_context_wait.h"
#include "media/devices/device_enumerator.h"
#include "media/devices/preview_device_choice.h"
#include "platform/camera/test_camera.h"

namespace Zivi {
namespace {

using namespace device_fixtures;

// Rewrites the file named by the environment variable with the state and a newline. The temporary
// stream is closed at the end of the statement, so the file holds the new state before the test
// starts waiting.
void WriteControlFile(const char *state)
{
    std::ofstream(std::getenv(Platform::kTestCameraVariable)) << state << "\n";
}

// Linear search by friendly name. It returns -1 when the test camera is not listed, as after
// unplugging it.
int TestCameraIndex(IDeviceEnumerator &enumerator)
{
    for (int i = 0; i < enumerator.GetDeviceCount(kDeviceKindVideo); ++i)
        if (Device(enumerator, i)->GetFriendlyName() == Platform::kTestCameraName) return i;
    return -1;
}

class TestCameraListTest : public ::testing::Test {
protected:
    // Runs once before the suite. It insists the variable is set and writes "plugged", so every
    // test starts with the camera present whatever the file held before.
    static void SetUpTestSuite()
    {
        ASSERT_NE(std::getenv(Platform::kTestCameraVariable), nullptr);
        WriteControlFile("plugged");
    }

    // A reference to the enumerator GetDeviceEnumerator returns. The test neither owns nor frees
    // it.
    IDeviceEnumerator &enumerator_ = *GetDeviceEnumerator();
};

TEST_F(TestCameraListTest, ListsTheTestCameraWithItsMjpgFormatsInSizeOrder)
{
    const int index = TestCameraIndex(enumerator_);
    ASSERT_GE(index, 0);
    const ComPtr<IDeviceInfo> camera = Device(enumerator_, index);
    EXPECT_TRUE(camera->GetDevicePath().contains("VID_1D6B&PID_0102"));
    // The three MJPG sizes must come in growing size order.
    EXPECT_EQ(Descriptions(*camera),
        (QStringList { "MJPG,640 x 480", "MJPG,1280 x 720", "MJPG,1920 x 1080" }));
    // Every format offers 30 frames per second at rate index 0 and 15 at index 1.
    for (int i = 0; i < camera->GetFormatCount(); ++i) {
        const ComPtr<IFormatInfo> format = Format(*camera, i);
        int first = 0, second = 0;
        ASSERT_EQ(format->GetFrameRate(0, &first), S_OK);
        ASSERT_EQ(format->GetFrameRate(1, &second), S_OK);
        EXPECT_EQ(first, 30);
        EXPECT_EQ(second, 15);
    }
    Platform::CameraDevicePtr moniker;
    ASSERT_EQ(camera->GetMoniker(&moniker), S_OK);
    ASSERT_NE(moniker->selfControls, nullptr);
}

TEST_F(TestCameraListTest, StartsAt1080pWithNothingStored)
{
    const int index = TestCameraIndex(enumerator_);
    // With nothing stored the choice takes camera 0, so this test only holds when the test camera
    // is first in the list.
    ASSERT_EQ(index, 0) << "a machine with a real camera lists it first";
    EXPECT_EQ(SelectPreviewDevice(enumerator_, StoredPreviewChoice {}, 0), 0);
    const ComPtr<IDeviceInfo> camera = Device(enumerator_, 0);
    // 333333 and 666666 below are 10,000,000 divided by 30 and by 15, the two rates the formats
    // offer, with the fraction dropped.
    EXPECT_EQ(camera->GetCurrentMediaType(), (CaptureMediaType { "MJPG", 1920, 1080, 333333 }));
}

TEST_F(TestCameraListTest, UnplugAndPlugBackReachTheListenerOnceEach)
{
    const int index = TestCameraIndex(enumerator_);
    ASSERT_GE(index, 0);
    const ComPtr<IDeviceInfo> before = Device(enumerator_, index);
    const int count = enumerator_.GetDeviceCount(kDeviceKindVideo);
    const ComPtr<RecordingListenerImpl> listener = MakeListener();
    ASSERT_EQ(enumerator_.AddListener(listener.Get()), S_OK);

    WriteControlFile("unplugged");
    // The test runs the main context until the listener holds a change. The ASSERT stops it if
    // RunMainContextUntil reports the condition was not reached.
    ASSERT_TRUE(RunMainContextUntil([&] { return !listener->changes.empty(); }));
    EXPECT_EQ(listener->changes[0].index, index);
    EXPECT_EQ(listener->changes[0].change, kDeviceRemoval);
    // The removal hands over the same entry object that was listed before, at the index it had.
    EXPECT_EQ(listener->changes[0].device, before);
    EXPECT_EQ(enumerator_.GetDeviceCount(kDeviceKindVideo), count - 1);
    EXPECT_EQ(TestCameraIndex(enumerator_), -1);

    WriteControlFile("plugged");
    ASSERT_TRUE(RunMainContextUntil([&] { return listener->changes.size() >= 2; }));
    // Exactly two changes: each event reaches the listener once, with no duplicates.
    ASSERT_EQ(listener->changes.size(), 2u);
    EXPECT_EQ(listener->changes[1].change, kDeviceArrival);
    const ComPtr<IDeviceInfo> after = listener->changes[1].device;
    ASSERT_TRUE(after);
    // Plugging back creates a new entry object, but with the same device path as the old one.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->GetDevicePath(), before->GetDevicePath());
    // A new entry starts at the camera's default format: 640 x 480, which it reports last.
    EXPECT_EQ(after->GetCurrentFormatIndex(), 0);
    // The arrival's index is where the new entry now sits in the list.
    EXPECT_EQ(Device(enumerator_, listener->changes[1].index), after);
    EXPECT_EQ(enumerator_.GetDeviceCount(kDeviceKindVideo), count);
    // The listener is removed so it records nothing from later tests on the same enumerator.
    EXPECT_EQ(enumerator_.RemoveListener(listener.Get()), S_OK);
}

TEST_F(TestCameraListTest, ARecheckKeepsTheEntryAndItsChosenFormat)
{
    const int index = TestCameraIndex(enumerator_);
    ASSERT_GE(index, 0);
    const ComPtr<IDeviceInfo> camera = Device(enumerator_, index);
    // Format 1 (1280 x 720) at rate index 1 (15 per second) is chosen first, so the check below
    // can show that a recheck does not reset it.
    ASSERT_EQ(camera->SetCurrentFormatIndex(1), S_OK);
    ASSERT_EQ(Format(*camera, 1)->SetFrameRateIndex(1), S_OK);
    const ComPtr<RecordingListenerImpl> listener = MakeListener();
    ASSERT_EQ(enumerator_.AddListener(listener.Get()), S_OK);

    // A recheck with nothing plugged or unplugged reports one kDeviceChangeNone. It keeps the same
    // entry object at the same index, along with the format and rate chosen on it.
    EXPECT_EQ(enumerator_.HandleDeviceChange(), S_OK);
    ASSERT_EQ(listener->changes.size(), 1u);
    EXPECT_EQ(listener->changes[0].change, kDeviceChangeNone);
    EXPECT_EQ(Device(enumerator_, index), camera);
    EXPECT_EQ(camera->GetCurrentMediaType(), (CaptureMediaType { "MJPG", 1280, 720, 666666 }));
    EXPECT_EQ(enumerator_.RemoveListener(listener.Get()), S_OK);
}

} // namespace
} // namespace Zivi
