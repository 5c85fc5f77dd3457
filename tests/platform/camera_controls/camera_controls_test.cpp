// The camera controls driven against the emulated V4L2 node (fake_v4l2_node.h): the code
// makes its real open and ioctl calls, and the tests read what reached the node.
#include "platform/camera_controls/camera_controls.h"

#include "platform/camera_controls/brightness_scale.h"

#include "fake_v4l2_node.h"
#include "private_folders.h"
#include "uvc_descriptors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::HasSubstr;

// Four words naming the extension-unit set; the fallback log shows them as a GUID.
constexpr PropertySetWords kZoomSet = { 0x63610682u, 0x49AB5070u, 0x85B3CCB8u, 0x1D228D5Eu };

// Fields are read as id, type, minimum, maximum, step, default and current value. Brightness is
// 0..255, default and current 128.
const FakeV4l2::Control kBrightness { V4L2_CID_BRIGHTNESS, V4L2_CTRL_TYPE_INTEGER, 0, 255, 1, 128,
    128 };
const FakeV4l2::Control kFocusAuto { V4L2_CID_FOCUS_AUTO, V4L2_CTRL_TYPE_BOOLEAN, 0, 1, 1, 1, 1 };
// The focus position's current value of 300 differs from its default of 0, so tests can tell which
// one was read and written back.
const FakeV4l2::Control kFocusAbsolute { V4L2_CID_FOCUS_ABSOLUTE, V4L2_CTRL_TYPE_INTEGER, 0, 1023,
    1, 0, 300 };
const FakeV4l2::Control kPowerLine { V4L2_CID_POWER_LINE_FREQUENCY, V4L2_CTRL_TYPE_MENU, 0, 2, 1, 1,
    1 };

// Copies a control with its flags replaced, such as DISABLED or READ_ONLY.
FakeV4l2::Control With(FakeV4l2::Control control, std::uint32_t flags)
{
    control.flags = flags;
    return control;
}

// rfind with position 0 only tests the start of each line, so this keeps the lines that begin with
// the prefix.
std::vector<std::string> Starting(const std::vector<std::string> &lines, const std::string &prefix)
{
    std::vector<std::string> found;
    for (const std::string &line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// A camera node "video7" in a private folder, with a sysfs tree whose USB device holds the
// document camera's descriptors and whose node sits on video-control interface 1.
class CameraControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = folders_.Root().toStdString();
        ASSERT_TRUE(QDir().mkpath(Path("dev")));
        // An empty file stands for the node; the emulated node answers the calls made on it.
        ASSERT_TRUE(WriteFile(Path("dev/video7"), {}));
        ASSERT_TRUE(QDir().mkpath(Path("sys/devices/usb1/1-1/1-1:1.1")));
        ASSERT_TRUE(QDir().mkpath(Path("sys/class/video4linux/video7")));
        ASSERT_TRUE(QFile::link(
            Path("sys/devices/usb1/1-1/1-1:1.1"), Path("sys/class/video4linux/video7/device")));
        // The interface number is written as sysfs text with a newline: "01\n" names video-control
        // interface 1 of the document camera.
        SetUsbDevice(UvcDescriptors::DocumentCamera(), "01\n");
        // The default units {3, 4} are the ones the node accepts extension requests for. A request
        // to any other unit fails with ENOENT, as ExtensionUnitRefusalIsTheStatus shows.
        Install({ kBrightness, kFocusAuto, kFocusAbsolute, kPowerLine });
    }

    // The emulation is removed after each test, so the next one starts from its own Install.
    void TearDown() override { FakeV4l2::Remove(); }

    QString Path(const char *relative) const
    {
        return folders_.Root() + u'/' + QString::fromUtf8(relative);
    }
    std::string NodePath() const { return root_ + "/dev/video7"; }

    static bool WriteFile(const QString &path, const UvcDescriptors::Bytes &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(
                   reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()))
            == static_cast<qint64>(bytes.size());
    }

    void SetUsbDevice(const UvcDescriptors::Bytes &descriptors, const std::string &interfaceNumber)
    {
        ASSERT_TRUE(WriteFile(Path("sys/devices/usb1/1-1/descriptors"), descriptors));
        ASSERT_TRUE(WriteFile(Path("sys/devices/usb1/1-1/1-1:1.1/bInterfaceNumber"),
            UvcDescriptors::Bytes(interfaceNumber.begin(), interfaceNumber.end())));
    }

    void Install(
        std::vector<FakeV4l2::Control> controls, std::vector<std::uint8_t> units = { 3, 4 })
    {
        // Each call installs afresh with the given controls and their values; tests reinstall
        // inside loops to reset them.
        FakeV4l2::Install({ NodePath(), std::move(controls), std::move(units) });
    }

    // Opens the node and forgets the record of the opening.
    std::unique_ptr<CameraControls> Opened()
    {
        // The sysfs root inside the private folder is passed, so the extension-unit lookup reads
        // the tree built in SetUp.
        auto controls = std::make_unique<CameraControls>(NodePath(), root_ + "/sys");
        EXPECT_EQ(controls->Open(), S_OK);
        // Clearing after Open leaves Requests() with only what the test itself does.
        FakeV4l2::ClearRequests();
        return controls;
    }

    // The log goes to the state folder in it.
    Zivi::Testing::PrivateFolders folders_;
    // The same root as folders_, kept as std::string for building node paths.
    std::string root_;
};

TEST_F(CameraControlsTest, OpensTheNodeForReadingAndWritingAndClosesIt)
{
    {
        // The inner scope ends before the check, so the destructor's close is in the record.
        CameraControls controls(NodePath(), root_ + "/sys");
        EXPECT_FALSE(controls.IsOpen());
        ASSERT_EQ(controls.Open(), S_OK);
        EXPECT_TRUE(controls.IsOpen());
    }
    char flags[16];
    // The open flags appear in hex, as the emulation records them.
    std::snprintf(flags, sizeof flags, "open 0x%x", O_RDWR | O_CLOEXEC);
    EXPECT_THAT(FakeV4l2::Requests(), ElementsAre(flags, "close"));
}

TEST_F(CameraControlsTest, FailedOpenGivesTheErrorAndEveryRequestFailsUntouched)
{
    // video8 does not exist, so Open reports ENOENT converted to an HRESULT.
    CameraControls controls(root_ + "/dev/video8", root_ + "/sys");
    EXPECT_EQ(controls.Open(), HresultFromPlatformError(ENOENT));
    EXPECT_FALSE(controls.IsOpen());

    CameraControlRange range;
    std::int32_t value = 0;
    std::uint32_t command = 0x10000A1;
    // Without an open node every request gives E_FAIL, and no call reaches the emulation.
    EXPECT_EQ(controls.QueryControl(CameraControl::Brightness, &range), E_FAIL);
    EXPECT_EQ(controls.GetControl(CameraControl::Brightness, &value), E_FAIL);
    EXPECT_EQ(controls.SetControl(CameraControl::Brightness, 10), E_FAIL);
    EXPECT_EQ(controls.SetAutoFocus(true), E_FAIL);
    EXPECT_EQ(controls.SetPowerLineFrequency(1), E_FAIL);
    EXPECT_EQ(
        controls.ExtensionUnitRequest(kZoomSet, 19, 2, &command, sizeof command, false), E_FAIL);
    EXPECT_THAT(FakeV4l2::Requests(), testing::IsEmpty());
}

// What the live camera reads when its preview starts: range 0..255 at 128 is 50 percent.
TEST_F(CameraControlsTest, BrightnessRangeAndValueGiveTheSliderPercent)
{
    auto controls = Opened();
    CameraControlRange range;
    std::int32_t value = -1;
    ASSERT_EQ(controls->QueryControl(CameraControl::Brightness, &range), S_OK);
    ASSERT_EQ(controls->GetControl(CameraControl::Brightness, &value), S_OK);
    EXPECT_EQ(range.minimum, 0);
    EXPECT_EQ(range.maximum, 255);
    EXPECT_EQ(range.defaultValue, 128);
    EXPECT_EQ(value, 128);
    // The range and value read from the node give the slider position: 128 on 0..255 is 50
    // percent.
    EXPECT_EQ(BrightnessPercent(range.minimum, range.maximum, value), 50);
    EXPECT_THAT(FakeV4l2::Requests(), ElementsAre("QUERYCTRL brightness", "G_CTRL brightness"));
}

TEST_F(CameraControlsTest, SetBrightnessSendsTheValueOfThePercent)
{
    struct Case {
        int percent;
        const char *sent;
        const char *display;
    };
    // 50 percent sends 127, not the 128 that reads as 50 percent. The round trip is not exact, yet
    // both show "0.0".
    const Case cases[]
        = { { 50, "S_CTRL brightness 127", "0.0" }, { 100, "S_CTRL brightness 255", "3.0" } };
    auto controls = Opened();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent);
        // QueryControl adds its own request, so the record is cleared per case and only S_CTRL
        // lines are compared.
        FakeV4l2::ClearRequests();
        CameraControlRange range;
        ASSERT_EQ(controls->QueryControl(CameraControl::Brightness, &range), S_OK);
        const std::int32_t value = BrightnessFromPercent(range.minimum, range.maximum, c.percent);
        EXPECT_EQ(controls->SetControl(CameraControl::Brightness, value), S_OK);
        EXPECT_THAT(Starting(FakeV4l2::Requests(), "S_CTRL"), ElementsAre(c.sent));
        EXPECT_EQ(FakeV4l2::ControlValue(V4L2_CID_BRIGHTNESS), value);
        EXPECT_EQ(
            BrightnessDisplayText(range.minimum, range.maximum, value).toStdString(), c.display);
    }
}

// Read the focus, go manual at that position, then the requested mode.
TEST_F(CameraControlsTest, AutoFocusGoesManualAtTheCurrentFocusFirst)
{
    for (const bool on : { true, false }) {
        SCOPED_TRACE(on);
        // Reinstalling resets the focus controls, so each mode starts from auto on at position
        // 300.
        Install({ kBrightness, kFocusAuto, kFocusAbsolute, kPowerLine });
        auto controls = Opened();
        EXPECT_EQ(controls->SetAutoFocus(on), S_OK);
        // Both controls are queried, the position (300) is read, auto is turned off and 300 is
        // written back, and only then is the requested mode set. When turning off, "focus_auto 0"
        // is sent twice.
        EXPECT_THAT(FakeV4l2::Requests(),
            ElementsAre("QUERYCTRL focus_absolute", "QUERYCTRL focus_auto", "G_CTRL focus_absolute",
                "S_CTRL focus_auto 0", "S_CTRL focus_absolute 300",
                on ? "S_CTRL focus_auto 1" : "S_CTRL focus_auto 0"));
        EXPECT_EQ(FakeV4l2::ControlValue(V4L2_CID_FOCUS_AUTO), on ? 1 : 0);
        EXPECT_EQ(FakeV4l2::ControlValue(V4L2_CID_FOCUS_ABSOLUTE), 300);
    }
}

TEST_F(CameraControlsTest, FlickerSettingIsThePowerLineMenuItem)
{
    struct Case {
        int flicker;
        const char *sent;
    };
    // "Disable", "50Hz", "60Hz" against the menu's DISABLED, 50HZ, 60HZ.
    const Case cases[] = { { 0, "S_CTRL power_line_frequency 0" },
        { 1, "S_CTRL power_line_frequency 1" }, { 2, "S_CTRL power_line_frequency 2" } };
    auto controls = Opened();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flicker);
        FakeV4l2::ClearRequests();
        EXPECT_EQ(controls->SetPowerLineFrequency(c.flicker), S_OK);
        EXPECT_THAT(Starting(FakeV4l2::Requests(), "S_CTRL"), ElementsAre(c.sent));
        EXPECT_EQ(FakeV4l2::ControlValue(V4L2_CID_POWER_LINE_FREQUENCY), c.flicker);
    }
    // Flicker settings 0, 1 and 2 map to the menu's DISABLED, 50HZ and 60HZ values.
    EXPECT_EQ(PowerLineFrequencyMenuValue(0), V4L2_CID_POWER_LINE_FREQUENCY_DISABLED);
    EXPECT_EQ(PowerLineFrequencyMenuValue(1), V4L2_CID_POWER_LINE_FREQUENCY_50HZ);
    EXPECT_EQ(PowerLineFrequencyMenuValue(2), V4L2_CID_POWER_LINE_FREQUENCY_60HZ);
}

// A control the camera lacks, has disabled or only reports: a status, nothing written.
TEST_F(CameraControlsTest, MissingControlsFailWithoutWriting)
{
    struct Case {
        const char *name;
        std::vector<FakeV4l2::Control> controls;
        HRESULT (*request)(CameraControls &);
        HRESULT expected;
    };
    // A disabled focus position makes auto focus unsupported even when the auto control exists. A
    // read-only control gives E_ACCESSDENIED; every other case here gives E_PROP_ID_UNSUPPORTED.
    const Case cases[] = {
        { "auto focus without focus controls", { kBrightness, kPowerLine },
            [](CameraControls &c) { return c.SetAutoFocus(true); }, E_PROP_ID_UNSUPPORTED },
        { "auto focus without the auto control", { kBrightness, kFocusAbsolute, kPowerLine },
            [](CameraControls &c) { return c.SetAutoFocus(true); }, E_PROP_ID_UNSUPPORTED },
        { "auto focus with the position disabled",
            { kFocusAuto, With(kFocusAbsolute, V4L2_CTRL_FLAG_DISABLED) },
            [](CameraControls &c) { return c.SetAutoFocus(false); }, E_PROP_ID_UNSUPPORTED },
        { "brightness disabled", { With(kBrightness, V4L2_CTRL_FLAG_DISABLED), kFocusAuto },
            [](CameraControls &c) { return c.SetControl(CameraControl::Brightness, 127); },
            E_PROP_ID_UNSUPPORTED },
        { "brightness read-only", { With(kBrightness, V4L2_CTRL_FLAG_READ_ONLY) },
            [](CameraControls &c) { return c.SetControl(CameraControl::Brightness, 127); },
            E_ACCESSDENIED },
        { "no power-line frequency", { kBrightness, kFocusAuto, kFocusAbsolute },
            [](CameraControls &c) { return c.SetPowerLineFrequency(1); }, E_PROP_ID_UNSUPPORTED },
        { "no brightness to read", { kFocusAuto },
            [](CameraControls &c) {
                std::int32_t value = 0;
                return c.GetControl(CameraControl::Brightness, &value);
            },
            E_PROP_ID_UNSUPPORTED },
        { "no brightness range", { kFocusAuto },
            [](CameraControls &c) {
                CameraControlRange range;
                return c.QueryControl(CameraControl::Brightness, &range);
            },
            E_PROP_ID_UNSUPPORTED },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case installs only its own controls, with their values as given.
        Install(c.controls);
        auto controls = Opened();
        EXPECT_EQ(c.request(*controls), c.expected);
        EXPECT_THAT(Starting(FakeV4l2::Requests(), "S_CTRL"), testing::IsEmpty());
        // Every installed control must still hold its installed value after the refused request.
        for (const FakeV4l2::Control &control : c.controls)
            EXPECT_EQ(FakeV4l2::ControlValue(control.id), control.value) << control.id;
    }
}

// A zoom press: the command to property 19, then the button state to property 20, both to
// node 2 of the zoom set, which is extension unit 4 in the camera's descriptors.
TEST_F(CameraControlsTest, ZoomPressGoesToTheExtensionUnitOfTheSet)
{
    auto controls = Opened();
    // The bytes go out low byte first: 0x10000A1 is recorded as "a1 00 00 01".
    std::uint32_t command = 0x10000A1;
    std::uint32_t pressed = 1;
    EXPECT_EQ(
        controls->ExtensionUnitRequest(kZoomSet, 19, 2, &command, sizeof command, false), S_OK);
    EXPECT_EQ(
        controls->ExtensionUnitRequest(kZoomSet, 20, 2, &pressed, sizeof pressed, false), S_OK);
    std::uint32_t readBack = 0;
    EXPECT_EQ(
        controls->ExtensionUnitRequest(kZoomSet, 19, 2, &readBack, sizeof readBack, true), S_OK);
    EXPECT_EQ(readBack, 0x10000A1u);
    EXPECT_THAT(FakeV4l2::Requests(),
        ElementsAre("XU unit=4 selector=19 SET_CUR size=4 data=a1 00 00 01",
            "XU unit=4 selector=20 SET_CUR size=4 data=01 00 00 00",
            "XU unit=4 selector=19 GET_CUR size=4 data=a1 00 00 01"));
    // An empty log means the unit was found by the set's GUID and no fallback was taken.
    EXPECT_EQ(folders_.ReadLog(), "");
}

// The unit is the one carrying the set's GUID in the node's own video-control interface;
// without one the node number is taken, and the log says so.
TEST_F(CameraControlsTest, ExtensionUnitIsFoundByTheSetsGuid)
{
    using namespace UvcDescriptors;
    struct Case {
        const char *name;
        Bytes descriptors;
        std::string interfaceNumber;
        const char *sent;
        bool logged;
    };
    // The document camera has the set on unit 4 of interface 1. With two cameras, interface 3
    // finds unit 6. With no matching GUID or no descriptors, the node number 2 is used as the unit
    // and a line is logged.
    const Case cases[] = {
        { "document camera", DocumentCamera(), "01\n",
            "XU unit=4 selector=19 SET_CUR size=4 data=a2 00 00 01", false },
        { "second camera of two", TwoCameras(), "03\n",
            "XU unit=6 selector=19 SET_CUR size=4 data=a2 00 00 01", false },
        { "no unit with the GUID",
            Join({ Device(), Configuration(2),
                CameraControlInterface(1, { ExtensionUnit(3, kOtherGuid) }) }),
            "01\n", "XU unit=2 selector=19 SET_CUR size=4 data=a2 00 00 01", true },
        { "no descriptors", {}, "01\n", "XU unit=2 selector=19 SET_CUR size=4 data=a2 00 00 01",
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is removed first, so ReadLog shows only this case's lines.
        QFile::remove(folders_.StateFolder() + "QuarvelSoftLog.txt");
        SetUsbDevice(c.descriptors, c.interfaceNumber);
        // Units 2, 4 and 6 all accept requests, so every expected unit succeeds, including the
        // fallback 2.
        Install({ kBrightness }, { 2, 4, 6 });
        auto controls = Opened();
        std::uint32_t command = 0x10000A2;
        EXPECT_EQ(
            controls->ExtensionUnitRequest(kZoomSet, 19, 2, &command, sizeof command, false), S_OK);
        EXPECT_THAT(FakeV4l2::Requests(), ElementsAre(c.sent));
        // The logged line names the set's GUID, the node path and the node number used in its
        // place.
        const std::string fallback
            = "no unit {63610682-5070-49AB-B8CC-B3855E8D221D} on " + NodePath() + ", node 2";
        if (c.logged)
            EXPECT_THAT(folders_.ReadLog(), HasSubstr(fallback));
        else
            EXPECT_EQ(folders_.ReadLog(), "");
    }
}

TEST_F(CameraControlsTest, ExtensionUnitRequestsOutsideTheQueryAreRefused)
{
    auto controls = Opened();
    std::uint32_t value = 0;
    // Property 256 does not fit a one-byte extension-unit selector and is refused before any
    // ioctl.
    EXPECT_EQ(controls->ExtensionUnitRequest(kZoomSet, 256, 2, &value, sizeof value, false),
        E_INVALIDARG);
    // Null data with a nonzero size is refused as E_POINTER, and nothing reaches the node.
    EXPECT_EQ(controls->ExtensionUnitRequest(kZoomSet, 19, 2, nullptr, 4, false), E_POINTER);
    EXPECT_THAT(FakeV4l2::Requests(), testing::IsEmpty());
}

// The camera's refusal comes back as its error.
TEST_F(CameraControlsTest, ExtensionUnitRefusalIsTheStatus)
{
    // Only unit 3 accepts requests, so the request to unit 4 comes back as the node's ENOENT
    // converted to an HRESULT.
    Install({ kBrightness }, { 3 });
    auto controls = Opened();
    std::uint32_t command = 0x10000A1;
    EXPECT_EQ(controls->ExtensionUnitRequest(kZoomSet, 19, 2, &command, sizeof command, false),
        HresultFromPlatformError(ENOENT));
}

} // namespace
