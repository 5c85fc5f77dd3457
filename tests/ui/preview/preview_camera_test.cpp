// The preview pane with the test camera (DOCUVIO_TEST_CAMERA names its control file, see
// CMakeLists.txt): the start-up opens the chosen camera on the live page, unplugging it
// closes the page and plugging it back opens it again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <cstdlib>
#include <fstream>

#include "platform/camera/test_camera.h"
#include "private_folders.h"
#include "settings/localisation.h"
#include "ui/preview/window_preview.h"
#include "ui_test_support.h"

namespace {

using namespace Zivi;
using namespace Zivi::Testing;
using namespace Zivi::WindowApiHelpers;

void WriteControlFile(const char *state)
{
    std::ofstream(std::getenv(Platform::kTestCameraVariable)) << state << "\n";
}

// Runs the event loop (Qt's and the GLib main context's) until the condition holds.
template <class Condition> bool WaitFor(Condition condition)
{
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

class PreviewCameraTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv(Platform::kTestCameraVariable), nullptr);
        WriteControlFile("plugged");
        LoadLanguageTables(QStringLiteral("/nonexistent/"), 1033); // the built-in English texts
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        WriteControlFile("plugged");
        MainWindowFixture::TearDown();
    }

    PrivateFolders folders;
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
