// The preview pane with the test camera (DOCUVIO_TEST_CAMERA names its control file, see
// CMakeLists.txt): the start-up opens the chosen camera on the live page, unplugging it
// closes the page and plugging it back opens it again.
#include <gtest/gtest.h>

#include "test_camera_control.h"
#include "ui/preview/window_preview.h"

namespace {

using namespace Zivi;
using namespace Zivi::Testing;
using namespace Zivi::WindowApiHelpers;

class PreviewCameraTest : public TestCameraFixture {
protected:
    ComPtr<IWindow> window;
};

TEST_F(PreviewCameraTest, TheLivePageFollowsTheCameraBeingUnpluggedAndPluggedBack)
{
    ComPtr<WindowPreview> pane = MakeBar<WindowPreview>(50, 50, 640, 360, &window);
    auto live = [&] { return static_cast<DShowPreview *>(pane->LiveSource()); };
    ASSERT_TRUE(WaitFor([&] { return live() && live()->CameraOpen(); }))
        << "the start-up opened no camera";
    EXPECT_EQ(live()->Tip().text, QStringLiteral("Start Preview\n1920x1080 @ 30fps"));

    WriteControlFile("unplugged");
    ASSERT_TRUE(WaitFor([&] { return !live()->CameraOpen(); }));
    EXPECT_NE(folders.ReadLog().find("Device Change:2"), std::string::npos);

    WriteControlFile("plugged");
    ASSERT_TRUE(WaitFor([&] { return live()->CameraOpen(); }));
    EXPECT_NE(folders.ReadLog().find("Device Change:1"), std::string::npos);
    pane->OnClose();
}

} // namespace
