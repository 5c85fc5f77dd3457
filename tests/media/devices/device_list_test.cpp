// Which cameras the list holds (the supported-camera table both ways), when it is filled,
// and how arrivals and removals reach the listeners with the surviving entries kept.
#include <gtest/gtest.h>

#include "device_fixtures.h"
#include "media/devices/camera_tables.h"
#include "media/devices/device_enumerator.h"

namespace Zivi {
namespace {

using namespace device_fixtures;

// One MJPG size, which is enough for an empty table to list the camera.
constexpr char kMjpg[] = "image/jpeg, width=1280, height=720, framerate=30/1";
// No MJPG, so the camera is listed only when the table names it.
constexpr char kYuy2Only[] = "video/x-raw, format=YUY2, width=640, height=480, framerate=30/1";

struct SupportCase {
    const char *name;
    const char *tables; // CameraTables.txt
    const char *vendor; // as udev spells it
    const char *product;
    const char *caps;
    bool listed;

    friend void PrintTo(const SupportCase &c, std::ostream *os) { *os << c.name; }
};

class SupportedCameraTest : public ::testing::TestWithParam<SupportCase> { };

// Each case builds one camera from its identifiers and caps and checks whether the table lets it
// in.
TEST_P(SupportedCameraTest, ListsTheCamerasTheTableAllows)
{
    HandCameraList cameras;
    cameras.present
        = { Camera("Camera", "video0", GetParam().vendor, GetParam().product, GetParam().caps) };
    // Only the supported section of the table text is used here.
    DeviceEnumeratorImpl enumerator(cameras, ParseCameraTables(GetParam().tables).supported);
    EXPECT_EQ(enumerator.GetDeviceCount(kDeviceKindVideo), GetParam().listed ? 1 : 0);
}

// With an empty table, a camera is listed only if it offers MJPG. With entries, it is listed only
// if its vendor and product match one and the same pair, compared without case, and then MJPG is
// no longer needed.
const SupportCase kSupportCases[] = {
    { "EmptyTableListsAnMjpgCamera", "[SupportedCameras]\n", "abcd", "0001", kMjpg, true },
    { "EmptyTableLeavesOutACameraWithoutMjpg", "[SupportedCameras]\n", "abcd", "0001", kYuy2Only,
        false },
    { "LowerCasePathMatchesTheEntry", "[SupportedCameras]\nVID_0C45 PID_62E0\n", "0c45", "62e0",
        kMjpg, true },
    { "VendorAloneIsNotEnough", "[SupportedCameras]\nVID_0C45 PID_62E0\n", "0c45", "1111", kMjpg,
        false },
    { "ProductAloneIsNotEnough", "[SupportedCameras]\nVID_0C45 PID_62E0\n", "1234", "62e0", kMjpg,
        false },
    { "ALaterPairMatches", "[SupportedCameras]\nVID_AAAA PID_1111\nvid_0c45 pid_62e0\n", "0c45",
        "62e0", kMjpg, true },
    { "HalvesOfTwoPairsDoNotMatch", "[SupportedCameras]\nVID_AAAA PID_62E0\nVID_0C45 PID_1111\n",
        "0c45", "62e0", kMjpg, false },
    { "ANamedCameraIsListedWithoutMjpg", "[SupportedCameras]\nVID_0C45 PID_62E0\n", "0c45", "62e0",
        kYuy2Only, true },
};

INSTANTIATE_TEST_SUITE_P(Tables, SupportedCameraTest, ::testing::ValuesIn(kSupportCases),
    [](const auto &param) { return std::string(param.param.name); });

TEST(DeviceList, IsFilledOnceOnFirstUseEvenWhenTheSystemListFails)
{
    HandCameraList cameras;
    cameras.readable = false;
    cameras.present = { Camera("Camera", "video0", "0c45", "62e0", kMjpg) };
    DeviceEnumeratorImpl enumerator(cameras, {});
    // Building the enumerator reads nothing.
    EXPECT_EQ(cameras.reads, 0);
    // The first query reads once; the failed read leaves the list empty.
    EXPECT_EQ(enumerator.GetDeviceCount(kDeviceKindVideo), 0);
    cameras.readable = true;
    // Readable again, yet the list is not reread: it stays empty and reads stays 1.
    EXPECT_EQ(enumerator.GetDeviceCount(kDeviceKindVideo), 0);
    ComPtr<IDeviceInfo> device;
    EXPECT_EQ(enumerator.GetDevice(0, kDeviceKindVideo, device.Put()), E_INVALIDARG);
    EXPECT_EQ(cameras.reads, 1);
    // A device change fills it again.
    EXPECT_EQ(enumerator.HandleDeviceChange(), S_OK);
    EXPECT_EQ(enumerator.GetDeviceCount(kDeviceKindVideo), 1);
}

TEST(DeviceList, TheAudioListStaysEmpty)
{
    HandCameraList cameras;
    cameras.present = { Camera("Camera", "video0", "0c45", "62e0", kMjpg) };
    DeviceEnumeratorImpl enumerator(cameras, {});
    // The enumerator fills only the video kind; for audio it reports no devices.
    EXPECT_EQ(enumerator.GetDeviceCount(kDeviceKindAudio), 0);
    const ComPtr<IDeviceInfo> video = Device(enumerator, 0);
    IDeviceInfo *device = video.Get();
    ASSERT_NE(device, nullptr);
    // device starts non-null so the test can see the refused call clear the output.
    EXPECT_EQ(enumerator.GetDevice(0, kDeviceKindAudio, &device), E_INVALIDARG);
    EXPECT_EQ(device, nullptr);
}

TEST(DeviceList, EntriesReadTheirDetailsFromTheCamera)
{
    HandCameraList cameras;
    cameras.present = { Camera("Document Camera", "video2", "0c45", "62e0", kMjpg) };
    DeviceEnumeratorImpl enumerator(cameras, {});
    const ComPtr<IDeviceInfo> device = Device(enumerator, 0);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetFriendlyName(), "Document Camera");
    // The path joins the upper-cased USB identifiers and the upper-cased node path.
    EXPECT_EQ(device->GetDevicePath(), "USB#VID_0C45&PID_62E0#/DEV/VIDEO2");
    Platform::CameraDevicePtr camera;
    ASSERT_EQ(device->GetMoniker(&camera), S_OK);
    // The moniker is the same shared camera object the list returned.
    EXPECT_EQ(camera, cameras.present[0]);
    EXPECT_EQ(device->GetTag(), 0);
    device->SetTag(7);
    // A fresh lookup returns the same entry, so its tag persists.
    EXPECT_EQ(Device(enumerator, 0)->GetTag(), 7);
}

// Each test sets its cameras, then the first query fills the list; later changes go through Change
// so that the listener is told.
class DeviceChangeTest : public ::testing::Test {
protected:
    // The listener is registered before the list is first filled.
    void SetUp() override { ASSERT_EQ(enumerator_.AddListener(listener_.Get()), S_OK); }

    HandCameraList cameras_;
    DeviceEnumeratorImpl enumerator_ { cameras_, {} };
    ComPtr<RecordingListenerImpl> listener_ = MakeListener();
    // A and B share USB identifiers but differ in node, so their paths differ; C has other
    // identifiers.
    const Platform::CameraDevicePtr cameraA_ = Camera("Camera A", "video0", "0c45", "62e0", kMjpg);
    const Platform::CameraDevicePtr cameraB_ = Camera("Camera B", "video2", "0c45", "62e0",
        "image/jpeg, width=640, height=480, framerate={ 30/1, 15/1 }; "
        "image/jpeg, width=1920, height=1080, framerate={ 30/1, 15/1 }");
    const Platform::CameraDevicePtr cameraC_ = Camera("Camera C", "video4", "1d6b", "0102", kMjpg);
};

TEST_F(DeviceChangeTest, UnpluggingAndPluggingTheOnlyCamera)
{
    // Set before the first query, so the first fill lists A without telling the listener.
    cameras_.present = { cameraA_ };
    const ComPtr<IDeviceInfo> before = Device(enumerator_, 0);
    ASSERT_TRUE(before);

    cameras_.Change({});
    ASSERT_EQ(listener_->changes.size(), 1u);
    EXPECT_EQ(listener_->changes[0].index, 0);
    EXPECT_EQ(listener_->changes[0].change, kDeviceRemoval);
    // The removal carries the old entry itself.
    EXPECT_EQ(listener_->changes[0].device, before);
    EXPECT_EQ(enumerator_.GetDeviceCount(kDeviceKindVideo), 0);

    cameras_.Change({ cameraA_ });
    ASSERT_EQ(listener_->changes.size(), 2u);
    EXPECT_EQ(listener_->changes[1].index, 0);
    EXPECT_EQ(listener_->changes[1].change, kDeviceArrival);
    const ComPtr<IDeviceInfo> after = Device(enumerator_, 0);
    EXPECT_EQ(listener_->changes[1].device, after);
    // Replugging makes a new entry object with the same path.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->GetDevicePath(), before->GetDevicePath());
}

// Choices made on an entry survive a change of the list while the camera stays.
TEST_F(DeviceChangeTest, ASurvivingEntryIsTheSameObjectWithItsChoicesKept)
{
    cameras_.present = { cameraA_, cameraB_ };
    const ComPtr<IDeviceInfo> entryB = Device(enumerator_, 1);
    ASSERT_TRUE(entryB);
    // Format 1 is 1920 x 1080, which sorts after 640 x 480; rate index 1 is 15.
    ASSERT_EQ(entryB->SetCurrentFormatIndex(1), S_OK);
    ASSERT_EQ(Format(*entryB, 1)->SetFrameRateIndex(1), S_OK);

    // The monitor may also report a camera that already was listed, for example when
    // another provider sees it: a fresh entry for the same path is dropped.
    cameras_.Change({ cameraC_, Camera("Camera B", "video2", "0c45", "62e0", kMjpg) });
    // B survives as the first entry and the new C follows it.
    ASSERT_EQ(enumerator_.GetDeviceCount(kDeviceKindVideo), 2);
    EXPECT_EQ(Device(enumerator_, 0), entryB);
    // The kept entry keeps its two formats, though the fresh report has one.
    EXPECT_EQ(entryB->GetFormatCount(), 2);
    EXPECT_EQ(entryB->GetCurrentFormatIndex(), 1);
    // 666666 is the interval chosen before the change, rate index 1 of format 1.
    EXPECT_EQ(entryB->GetCurrentMediaType()->averageTimePerFrame, 666666);
    EXPECT_EQ(Device(enumerator_, 1)->GetFriendlyName(), "Camera C");

    // A went at position 0 and C came at position 2 (the counter runs over every old
    // entry): only the last change is reported.
    ASSERT_EQ(listener_->changes.size(), 1u);
    EXPECT_EQ(listener_->changes[0].index, 2);
    EXPECT_EQ(listener_->changes[0].change, kDeviceArrival);
    // The arrival carries C's entry, now at index 1 though reported at 2.
    EXPECT_EQ(listener_->changes[0].device, Device(enumerator_, 1));
}

TEST_F(DeviceChangeTest, NothingChangedStillCallsEveryListenerInOrder)
{
    cameras_.present = { cameraA_ };
    const ComPtr<IDeviceInfo> entry = Device(enumerator_, 0);
    std::vector<int> order;
    const ComPtr<RecordingListenerImpl> second = MakeListener();
    listener_->onChange = [&] { order.push_back(1); };
    second->onChange = [&] { order.push_back(2); };
    ASSERT_EQ(enumerator_.AddListener(second.Get()), S_OK);

    // A change with the same cameras still calls each listener, in the order they were added.
    EXPECT_EQ(enumerator_.HandleDeviceChange(), S_OK);
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
    ASSERT_EQ(listener_->changes.size(), 1u);
    EXPECT_EQ(listener_->changes[0].index, 0);
    // Nothing changed: index 0, the no-change code and no device.
    EXPECT_EQ(listener_->changes[0].change, kDeviceChangeNone);
    EXPECT_FALSE(listener_->changes[0].device);
    // The entry is kept, not rebuilt.
    EXPECT_EQ(Device(enumerator_, 0), entry);
}

TEST_F(DeviceChangeTest, RemovedListenersHearNothing)
{
    cameras_.present = { cameraA_ };
    EXPECT_EQ(enumerator_.AddListener(nullptr), E_INVALIDARG);
    ASSERT_EQ(enumerator_.RemoveListener(listener_.Get()), S_OK);
    // A second removal of the same listener is refused.
    EXPECT_EQ(enumerator_.RemoveListener(listener_.Get()), E_INVALIDARG);
    cameras_.Change({});
    // The removal of A reaches no one.
    EXPECT_TRUE(listener_->changes.empty());
}

} // namespace
} // namespace Zivi
