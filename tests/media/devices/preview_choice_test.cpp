// The start-up choice of the preview camera and its format from the stored name and
// resolution, and the "1920 x 1080" rule.
#include "media/devices/preview_device_choice.h"

#include <gtest/gtest.h>

#include "device_fixtures.h"
#include "media/devices/device_enumerator.h"
#include "private_folders.h"
#include "settings/localisation.h"
#include "settings/setting_names.h"
#include "settings/settings_store.h"

namespace Zivi {
namespace {

using namespace device_fixtures;

// Camera A: 640 x 480 and 1920 x 1080, 640 x 480 reported last (its default). Camera B:
// 1920 x 1080, 1280 x 720 and 640 x 480, the last its default. Camera C: no 1920 x 1080.
constexpr char kCapsA[] = "image/jpeg, width=1920, height=1080, framerate=30/1; "
                          "image/jpeg, width=640, height=480, framerate=30/1";
constexpr char kCapsB[] = "image/jpeg, width=1920, height=1080, framerate=30/1; "
                          "image/jpeg, width=1280, height=720, framerate=30/1; "
                          "image/jpeg, width=640, height=480, framerate=30/1";
constexpr char kCapsC[] = "image/jpeg, width=1280, height=720, framerate=30/1; "
                          "image/jpeg, width=640, height=480, framerate=30/1";

// One row of the table below: the stored camera name and resolution (std::nullopt standing for
// nothing stored), the index passed as the previous choice, the index SelectPreviewDevice must
// return, and the description the chosen camera's current format must then have.
struct ChoiceCase {
    const char *name;
    std::optional<QString> storedName;
    std::optional<QString> storedResolution;
    int previousIndex;
    int chosenIndex;
    QString chosenFormat; // of the camera at the chosen index

    // gtest prints a case by its name alone in failure output.
    friend void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.name; }
};

class PreviewChoiceTest : public ::testing::TestWithParam<ChoiceCase> {
protected:
    void SetUp() override
    {
        // The list order fixes the indices the cases refer to: Camera A is 0, Camera B is 1,
        // Camera C is 2. All three carry the same two id strings, so they differ only by name,
        // node and caps.
        cameras_.present = { Camera("Camera A", "video0", "0c45", "62e0", kCapsA),
            Camera("Camera B", "video2", "0c45", "62e0", kCapsB),
            Camera("Camera C", "video4", "0c45", "62e0", kCapsC) };
    }

    // Reads back the format the camera at index currently has selected. It yields an empty string
    // when Device gives no device, so a bad chosen index fails the format check instead of
    // dereferencing null.
    QString CurrentFormat(int index)
    {
        const ComPtr<IDeviceInfo> device = Device(enumerator_, index);
        return device ? Format(*device, device->GetCurrentFormatIndex())->GetDescription()
                      : QString();
    }

    HandCameraList cameras_;
    // Members are initialised in declaration order, so cameras_ exists before enumerator_ is built
    // over it; SetUp fills its present list only afterwards.
    DeviceEnumeratorImpl enumerator_ { cameras_, {} };
};

TEST_P(PreviewChoiceTest, ChoosesTheCameraAndFormat)
{
    const ChoiceCase &c = GetParam();
    // The call both returns the chosen index and sets that camera's current format, which the next
    // check reads back through a separate lookup.
    EXPECT_EQ(
        SelectPreviewDevice(enumerator_, { c.storedName, c.storedResolution }, c.previousIndex),
        c.chosenIndex);
    EXPECT_EQ(CurrentFormat(c.chosenIndex), c.chosenFormat);
}

// Some rows traced: Camera B stored with "MJPG,800 x 600", which it does not offer, gives index 1
// left at its default 640 x 480, not 1080p. An extra space after the comma is enough to miss the
// match. "Camera Z" with a resolution stored falls back to camera 0 at 1080p, while without one
// the previous index 1 is kept. Camera C has no 1080p, so it stays at 640 x 480.
const ChoiceCase kChoiceCases[] = {
    { "NothingStoredTakesCameraZeroAt1080p", std::nullopt, std::nullopt, 0, 0, "MJPG,1920 x 1080" },
    { "StoredNameAndResolution", "Camera B", "MJPG,1280 x 720", 0, 1, "MJPG,1280 x 720" },
    { "StoredNameWithoutResolutionTakes1080p", "Camera B", std::nullopt, 0, 1, "MJPG,1920 x 1080" },
    { "UnknownResolutionKeepsTheDefault", "Camera B", "MJPG,800 x 600", 0, 1, "MJPG,640 x 480" },
    { "ResolutionIsComparedExactly", "Camera B", "MJPG, 1280 x 720", 0, 1, "MJPG,640 x 480" },
    { "NameMatchingNoCameraTakesCameraZeroAt1080p", "Camera Z", "MJPG,1280 x 720", 0, 0,
        "MJPG,1920 x 1080" },
    { "NameMatchingNoCameraKeepsThePreviousIndex", "Camera Z", std::nullopt, 1, 1,
        "MJPG,1920 x 1080" },
    { "NameIsComparedExactly", "camera b", std::nullopt, 0, 0, "MJPG,1920 x 1080" },
    { "CameraWithout1080pKeepsItsDefault", "Camera C", std::nullopt, 0, 2, "MJPG,640 x 480" },
};

// Each instance is named from the case's name field, so failures show the scenario.
INSTANTIATE_TEST_SUITE_P(Settings, PreviewChoiceTest, ::testing::ValuesIn(kChoiceCases),
    [](const auto &param) { return std::string(param.param.name); });

TEST(PreviewChoiceSettings, TheStoredValuesAreRead)
{
    Testing::PrivateFolders folders;
    // The private folders give the settings store an empty place to start, so nothing is stored
    // before the first check.
    LoadBundleInfo(folders.Root() + "/no-resources/");

    HandCameraList cameras;
    cameras.present = { Camera("Camera A", "video0", "0c45", "62e0", kCapsA),
        Camera("Camera B", "video2", "0c45", "62e0", kCapsB) };
    DeviceEnumeratorImpl enumerator(cameras, {});
    // Nothing has been written yet, so both optionals come back empty.
    const StoredPreviewChoice nothing = ReadStoredPreviewChoice();
    EXPECT_FALSE(nothing.deviceName);
    EXPECT_FALSE(nothing.resolution);

    ASSERT_EQ(WriteSettingString(SettingNames::kPreviewDeviceName, "Camera B"), kSettingsOk);
    ASSERT_EQ(WriteSettingString(SettingNames::kPreviewResolution, "MJPG,1280 x 720"), kSettingsOk);
    // The one-argument overload reads the two settings just written, so Camera B at index 1 is
    // chosen and given 1280 x 720 instead of 1080p.
    EXPECT_EQ(SelectPreviewDevice(enumerator), 1);
    const ComPtr<IDeviceInfo> device = Device(enumerator, 1);
    EXPECT_EQ(
        Format(*device, device->GetCurrentFormatIndex())->GetDescription(), "MJPG,1280 x 720");
}

} // namespace
} // namespace Zivi
