// The live page over the test camera (DOCUVIO_TEST_CAMERA names its control file, see
// CMakeLists.txt): opening posts the open and the format tip, the colour bars reach the draw
// device, the brightness starts at the camera's value, unplugging closes the page and
// plugging back lets it open again. Also the frame rate asked of the camera for a format.
#include <cstdlib>
#include <fstream>

#include "../../drawing/device/device_test_support.h"
#include "main_context_wait.h"
#include "media/capture/live_source.h"
#include "media/devices/device_enumerator.h"
#include "platform/camera/test_camera.h"

namespace Zivi::Testing {
namespace {

    void WriteControlFile(const char *state)
    {
        std::ofstream(std::getenv(Platform::kTestCameraVariable)) << state << "\n";
    }

    TEST(CameraFormatOf, RecoversTheRateTheIntervalWasTruncatedFrom)
    {
        struct Case {
            std::int64_t interval;
            int numerator;
            int denominator;
        } cases[] = {
            { 333333, 30, 1 }, { 666666, 15, 1 }, { 400000, 25, 1 }, { 166666, 60, 1 },
            { 333666, 30000, 1001 }, { 0, 0, 1 }, { 3000000, 10, 3 }, // 3.33 fps: no whole rate
        };
        for (const Case &c : cases) {
            const Platform::CameraFormat format
                = CameraFormatOf({ QStringLiteral("MJPG"), 1280, 720, c.interval });
            EXPECT_EQ(format.width, 1280);
            EXPECT_EQ(format.height, 720);
            EXPECT_EQ(format.framesNumerator, c.numerator) << c.interval;
            EXPECT_EQ(format.framesDenominator, c.denominator) << c.interval;
        }
    }

    class LiveSourceTest : public DeviceFixture {
    protected:
        void SetUp() override
        {
            ASSERT_NE(std::getenv(Platform::kTestCameraVariable), nullptr);
            WriteControlFile("plugged");
            ASSERT_TRUE(RunMainContextUntil(
                [] { return GetDeviceEnumerator()->GetDeviceCount(kDeviceKindVideo) > 0; }));
            surface = std::make_shared<TestSurface>(QSize(640, 480));
            ASSERT_EQ(CreateCaptureObject(notes.Handle(), &live, surface), S_OK);
            const Platform::ColorF black { 0, 0, 0, 1 };
            ASSERT_EQ(live->SetVideoMode(1, &black, 0), S_OK);
            notes.Clear();
        }
        void TearDown() override
        {
            if (live) live->CloseDevice();
            WriteControlFile("plugged");
        }

        // Iterates the main loop (which delivers the posted notifications) until one with the
        // code and value has arrived.
        bool WaitForNotification(WORD code, LPARAM value)
        {
            return RunMainContextUntil([&] {
                for (const Notification &n : notes.Take())
                    if (n.code == code && n.value == value) return true;
                return false;
            });
        }
        bool WaitForBars()
        {
            // Centres of the white, green, red and blue bars in the upper two thirds.
            const bool shown = RunMainContextUntil([&] {
                const QImage frame = surface->Frame();
                if (frame.isNull()) return false;
                return Near(frame.pixel(45, 100), qRgb(235, 235, 235))
                    && Near(frame.pixel(320, 100), qRgb(16, 235, 16))
                    && Near(frame.pixel(503, 100), qRgb(235, 16, 16))
                    && Near(frame.pixel(594, 100), qRgb(16, 16, 235));
            });
            if (!shown) {
                const QImage frame = surface->Frame();
                ADD_FAILURE() << "presents " << surface->Presents() << ", frame " << frame.width()
                              << "x" << frame.height() << std::hex << ", pixels "
                              << (frame.isNull() ? 0u : frame.pixel(45, 100)) << " "
                              << (frame.isNull() ? 0u : frame.pixel(320, 100)) << " "
                              << (frame.isNull() ? 0u : frame.pixel(503, 100));
            }
            return shown;
        }

        ComPtr<DShowPreview> live;
    };

    TEST_F(LiveSourceTest, OpeningShowsTheColourBarsAndReportsTheFormat)
    {
        ASSERT_EQ(live->OpenCamera(0, 0), S_OK);
        EXPECT_TRUE(live->CameraOpen());
        EXPECT_EQ(live->Tip().text, QStringLiteral("Start Preview\n640x480 @ 30fps"));
        EXPECT_TRUE(live->Tip().iconFile.endsWith(QStringLiteral("Resources/tip_preview.png")));
        EXPECT_EQ(live->Tip().resourceId, 211);
        EXPECT_TRUE(WaitForNotification(kNotifyCameraOpened, 1));
        // The test camera's brightness starts at 128 of 0..255.
        EXPECT_EQ(notes.Values(kNotifyBrightness), std::vector<LPARAM> { 50 });
        EXPECT_TRUE(WaitForBars());
        const std::string log = folders.ReadLog();
        EXPECT_NE(log.find("OpenCamera:ret = 0"), std::string::npos);
        EXPECT_NE(log.find("Preview Resolution:640 X 480"), std::string::npos);
    }

    TEST_F(LiveSourceTest, ControlsReachTheCameraAndMissingOnesFailCleanly)
    {
        // Without an open camera every control fails.
        EXPECT_TRUE(FAILED(live->SetBrightness(50)));
        EXPECT_TRUE(FAILED(live->SetAutoFocus(1)));
        ASSERT_EQ(live->OpenCamera(0, 0), S_OK);
        EXPECT_EQ(live->SetBrightness(50), S_OK);
        EXPECT_EQ(live->Tip().text, QStringLiteral("Brightness\n0.0"));
        EXPECT_EQ(live->SetBrightness(100), S_OK);
        EXPECT_EQ(live->Tip().text, QStringLiteral("Brightness\n3.0"));
        EXPECT_EQ(live->SetAutoFocus(0), S_OK);
        // The test camera has neither a power-line control nor extension units.
        EXPECT_EQ(live->SetPowerLineFrequency(1), Platform::E_PROP_ID_UNSUPPORTED);
        std::uint32_t command = kCameraZoomIn;
        EXPECT_EQ(live->KsNodeProperty(kZoomPropertySet, kZoomCommandProperty, kZoomNode, &command,
                      sizeof command, false),
            Platform::E_PROP_ID_UNSUPPORTED);
        // The picture keeps coming.
        EXPECT_TRUE(WaitForBars());
    }

    TEST_F(LiveSourceTest, UnpluggingClosesThePageAndPluggingBackOpensAgain)
    {
        ASSERT_EQ(live->OpenCamera(0, 0), S_OK);
        ASSERT_TRUE(WaitForNotification(kNotifyCameraOpened, 1));
        ASSERT_TRUE(WaitForBars());

        WriteControlFile("unplugged");
        ASSERT_TRUE(WaitForNotification(kNotifyCameraOpened, 0));
        EXPECT_FALSE(live->CameraOpen());
        EXPECT_NE(folders.ReadLog().find("CloseCamera:ret = 0"), std::string::npos);
        // The page is black once the camera is gone.
        ASSERT_TRUE(RunMainContextUntil(
            [&] { return Near(surface->Frame().pixel(320, 100), qRgb(0, 0, 0), 10); }));

        WriteControlFile("plugged");
        ASSERT_TRUE(RunMainContextUntil(
            [] { return GetDeviceEnumerator()->GetDeviceCount(kDeviceKindVideo) > 0; }));
        notes.Clear();
        ASSERT_EQ(live->OpenCamera(0, 0), S_OK);
        EXPECT_TRUE(WaitForNotification(kNotifyCameraOpened, 1));
        EXPECT_TRUE(WaitForBars());
    }

    TEST_F(LiveSourceTest, OpeningADeviceThatIsNotListedFails)
    {
        EXPECT_EQ(live->OpenCamera(99, 0), E_FAIL);
        EXPECT_FALSE(live->CameraOpen());
        EXPECT_TRUE(notes.Values(kNotifyCameraOpened).empty());
        EXPECT_NE(folders.ReadLog().find("OpenCamera:ret = -1"), std::string::npos);
    }

} // namespace
} // namespace Zivi::Testing
