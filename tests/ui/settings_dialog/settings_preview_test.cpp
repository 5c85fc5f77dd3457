// The settings dialog opened from the preview pane with the test camera (DOCUVIO_TEST_CAMERA
// names its control file, see CMakeLists.txt): "Start Preview" opens the camera in the
// format and frame rate chosen, and a camera plugged in while the dialog is open reaches its
// lists through the pane.
#include <gtest/gtest.h>

#include "settings/setting_names.h"
#include "settings_dialog_driver.h"
#include "test_camera_control.h"
#include "ui/preview/window_preview.h"
#include "ui/settings_dialog/settings_dialog_template.h"

namespace {

using namespace Zivi;
using namespace Zivi::Testing;
using namespace Zivi::WindowApiHelpers;

class SettingsPreviewTest : public TestCameraFixture {
protected:
    void TearDown() override
    {
        if (pane) pane->OnClose();
        TestCameraFixture::TearDown();
    }

    DShowPreview *Live() const { return static_cast<DShowPreview *>(pane->LiveSource()); }
    HWND Dialog() const { return pane->SettingsState().dialog; }
    void OpenSettingsWith(const std::function<void()> &steps)
    {
        RunDialogSteps(
            pane->SettingsState(),
            [this] {
                pane->OpenSettings();
                return 0;
            },
            steps);
    }

    ComPtr<IWindow> window;
    ComPtr<WindowPreview> pane;
};

TEST_F(SettingsPreviewTest, StartPreviewOpensTheCameraInTheChosenFormatAndRate)
{
    pane = MakeBar<WindowPreview>(50, 50, 640, 360, &window);
    ASSERT_TRUE(WaitFor([&] { return Live() && Live()->CameraOpen(); }))
        << "the start-up opened no camera";
    ASSERT_EQ(Live()->Tip().text, QStringLiteral("Start Preview\n1920x1080 @ 30fps"));
    Live()->Device().SetFreeze(1);
    recorder->commands.clear();

    OpenSettingsWith([&] {
        EXPECT_EQ(ListEntries(Dialog(), kVideoDeviceList).size(), 1);
        PickEntry(Dialog(), kFormatList, QStringLiteral("MJPG,1280 x 720"));
        PickEntry(Dialog(), kFrameRateList, QStringLiteral("15"));
        PressButton(Dialog(), kStartPreviewButton);
    });
    EXPECT_EQ(Dialog(), nullptr);
    ASSERT_TRUE(WaitFor([&] {
        return Live()->CameraOpen()
            && Live()->Tip().text == QStringLiteral("Start Preview\n1280x720 @ 15fps");
    })) << "the tip says "
        << Live()->Tip().text.toStdString();
    EXPECT_EQ(StoredString(SettingNames::kPreviewResolution), QStringLiteral("MJPG,1280 x 720"));
    EXPECT_TRUE(StoredString(SettingNames::kPreviewDeviceName).has_value());
    // The freeze is dropped and the left bar's freeze button told so.
    EXPECT_TRUE(WaitFor([&] {
        for (const auto &[command, value] : recorder->Pairs())
            if (command == 144 && value == 17) return true;
        return false;
    }));
}

TEST_F(SettingsPreviewTest, ACameraPluggedInWhileTheDialogIsOpenIsListed)
{
    WriteControlFile("unplugged");
    pane = MakeBar<WindowPreview>(50, 50, 640, 360, &window);
    ASSERT_TRUE(WaitFor([&] {
        return Live() && pane->CameraList()->GetDeviceCount(kDeviceKindVideo) == 0;
    })) << "the camera is still listed";
    bool listed = false;
    OpenSettingsWith([&] {
        EXPECT_TRUE(ListEntries(Dialog(), kVideoDeviceList).isEmpty());
        EXPECT_TRUE(ListEntries(Dialog(), kFormatList).isEmpty());
        WriteControlFile("plugged");
        listed = WaitFor([&] { return ListEntries(Dialog(), kVideoDeviceList).size() == 1; });
        EXPECT_TRUE(ListEntries(Dialog(), kFormatList).contains(QStringLiteral("MJPG,1280 x 720")));
        EXPECT_EQ(ListEntries(Dialog(), kFlickerList).size(), 3);
        PressButton(Dialog(), kCloseButton);
    });
    EXPECT_TRUE(listed) << "the dialog's lists were not filled again";
}

TEST_F(SettingsPreviewTest, AMicrophoneThatGoesIsReplacedOnlyWhenItIsTheSelectedOne)
{
    pane = MakeBar<WindowPreview>(50, 50, 640, 360, &window);
    ASSERT_TRUE(WaitFor([&] { return Live() != nullptr; }));
    struct {
        int index;
        int change;
        int selected; // the pane's selection after the change
        int recorded; // the live page's microphone after the change
    } const cases[] = {
        { 1, kAudioEndpointRemoved, 2, 5 }, // another one went
        { 2, kAudioEndpointRemoved, 0, 0 }, // the selected one went
    };
    for (const auto &c : cases) {
        pane->SettingsState().audioDevice = 2;
        Live()->SetAudioIndex(5);
        pane->OnAudioDeviceChange(c.index, c.change);
        EXPECT_EQ(pane->AudioDevice(), c.selected) << "index " << c.index;
        EXPECT_EQ(Live()->AudioIndex(), c.recorded) << "index " << c.index;
    }
}

} // namespace
