// Sizes, scales and pointer mapping of the draw device.
#include "device_test_support.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <chrono>

#include "drawing/device/device_sizes.h"

namespace Zivi::Testing {
namespace {

struct SizeCase {
    int clientWidth, clientHeight;
    std::uint32_t videoWidth, videoHeight;
    std::uint32_t canvasWidth, canvasHeight, targetWidth, targetHeight;
    float shrink, windowScale, targetScale;
};

TEST(DeviceSizes, CanvasTargetAndScalesFollowWindowAndVideo)
{
    const SizeCase cases[] = {
        // A window wider than the canvas renders into a 1920-wide target.
        {2400, 1000, 1920, 1080, 1920, 1080, 1920, 800, 0.8f, 1.08f, 1.35f},
        // Exactly the canvas width counts as wide.
        {1920, 1080, 1920, 1080, 1920, 1080, 1920, 1080, 1.0f, 1.0f, 1.0f},
        // A smaller window is its own target.
        {900, 500, 1920, 1080, 1920, 1080, 900, 500, 1.0f, 2.16f, 2.16f},
        // A 4:3 video makes a taller canvas of the same width.
        {800, 600, 640, 480, 1920, 1440, 800, 600, 1.0f, 2.4f, 2.4f},
        // Without a video size the configured height stays.
        {800, 600, 0, 0, 1920, 1080, 800, 600, 1.0f, 2.4f, 2.4f},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientWidth << "x" << c.clientHeight << " video " << c.videoWidth);
        const DeviceSizes s = ComputeDeviceSizes(c.clientWidth, c.clientHeight, c.videoWidth, c.videoHeight, 1920, 1080);
        EXPECT_EQ(s.canvasWidth, c.canvasWidth);
        EXPECT_EQ(s.canvasHeight, c.canvasHeight);
        EXPECT_EQ(s.targetWidth, c.targetWidth);
        EXPECT_EQ(s.targetHeight, c.targetHeight);
        EXPECT_FLOAT_EQ(s.shrink, c.shrink);
        EXPECT_FLOAT_EQ(s.windowScale, c.windowScale);
        EXPECT_FLOAT_EQ(s.targetScale, c.targetScale);
    }
}

TEST(DeviceSizes, DestinationKeepsTheVideoAspectCentred)
{
    struct Case { int w, h; std::uint32_t vw, vh; RECT expected; };
    const Case cases[] = {
        {2400, 1000, 1920, 1080, {311, 0, 2089, 1000}},
        {900, 900, 1920, 1080, {0, 197, 900, 703}},
        {1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},
        {500, 300, 0, 0, {0, 0, 500, 300}},
    };
    for (const Case &c : cases) {
        const RECT r = FitDestination(c.w, c.h, c.vw, c.vh);
        EXPECT_EQ(r.left, c.expected.left) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.expected.top) << c.w << "x" << c.h;
        EXPECT_EQ(r.right, c.expected.right) << c.w << "x" << c.h;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.w << "x" << c.h;
    }
}

TEST(DeviceSizes, RefusedTargetShrinksTheCanvasStepByStep)
{
    struct Case { std::uint32_t w, h, ew, eh; };
    const Case cases[] = {
        {1920, 1080, 1280, 720}, {1280, 720, 1080, 607}, {1080, 607, 960, 539}, {960, 540, 720, 405},
        {720, 405, 640, 360}, {640, 360, 320, 180}, {3840, 2160, 1920, 1080}, {1281, 720, 1280, 719},
    };
    for (const Case &c : cases) {
        std::uint32_t w = c.w, h = c.h;
        ShrinkCanvas(&w, &h);
        EXPECT_EQ(w, c.ew) << c.w;
        EXPECT_EQ(h, c.eh) << c.w;
    }
}

TEST(DeviceSizes, ACanvasFitsWhileNeitherSideIsLongerThanTheLimit)
{
    struct Case { std::uint32_t videoWidth, videoHeight, configuredWidth, configuredHeight; bool fits; };
    const Case cases[] = {
        {1920, 1080, 1920, 1080, true},
        // 16 times taller than wide: 20480 high even at the fallback width.
        {500, 8000, kFallbackCanvasWidth, kFallbackCanvasHeight, false},
        // 12 times: too tall at 1920 (23040), within the limit at the fallback width (15360).
        {500, 6000, 1920, 1080, false},
        {500, 6000, kFallbackCanvasWidth, kFallbackCanvasHeight, true},
        // Exactly the limit fits; one more pixel does not.
        {1280, 16384, kFallbackCanvasWidth, kFallbackCanvasHeight, true},
        {1280, 16385, kFallbackCanvasWidth, kFallbackCanvasHeight, false},
        // Without a video size the configured height is the canvas height.
        {0, 0, 1920, 1080, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CanvasFits(c.videoWidth, c.videoHeight, c.configuredWidth, c.configuredHeight, 16384), c.fits)
            << c.videoWidth << "x" << c.videoHeight << " at " << c.configuredWidth;
}

using DrawDeviceSizes = DeviceFixture;

TEST_F(DrawDeviceSizes, WideWindowMapsItsRightEdgeToTheCanvasEdge)
{
    MakeDevice({2400, 1000});
    EXPECT_EQ(device->TargetPixelSize(), (Platform::SizeU {1920, 800}));
    const RECT dest = device->Destination();
    const auto right = device->WindowToCanvas(static_cast<float>(dest.right), static_cast<float>(dest.bottom));
    EXPECT_NEAR(right.x, 1920.0f, 0.5f);
    EXPECT_NEAR(right.y, 1080.0f, 0.5f);
    const auto middle = device->WindowToCanvas(1200, 500);
    EXPECT_NEAR(middle.x, 960.0f, 1.0f);
    EXPECT_NEAR(middle.y, 540.0f, 1.0f);
}

TEST_F(DrawDeviceSizes, PositionsOutsideTheDestinationAreClampedOntoItsEdge)
{
    MakeDevice({2400, 1000});
    const auto topLeft = device->WindowToCanvas(-50, -50);
    EXPECT_EQ(topLeft.x, 0.0f);
    EXPECT_EQ(topLeft.y, 0.0f);
    const auto inLeftBorder = device->WindowToCanvas(100, 500);
    EXPECT_EQ(inLeftBorder.x, 0.0f);
    const auto farRight = device->WindowToCanvas(5000, 5000);
    EXPECT_NEAR(farRight.x, 1920.0f, 0.5f);
    EXPECT_NEAR(farRight.y, 1080.0f, 0.5f);
}

TEST_F(DrawDeviceSizes, CanvasPositionsMapBackOntoTheTarget)
{
    MakeDevice({2400, 1000});
    // The destination's left edge (311 window pixels) lies at 311 × 0.8 target pixels.
    const auto origin = device->CanvasToTarget({0, 0});
    EXPECT_NEAR(origin.x, 311 * 0.8f, 0.01f);
    const auto end = device->CanvasToTarget({1920, 1080});
    EXPECT_NEAR(end.x, 1920 / 1.35f + 311 * 0.8f, 0.01f);
}

TEST_F(DrawDeviceSizes, ATargetTooLargeForTheDeviceShrinksTheCanvas)
{
    // A narrow, very tall window: the target keeps the window's size, which the device
    // refuses (more than 16384 pixels high).
    MakeDevice({100, 200});
    surface->SetSize({100, 20000});
    EXPECT_EQ(device->OnResize(), S_OK);
    EXPECT_EQ(device->CanvasWidth(), 1280u);
    EXPECT_EQ(device->CanvasHeight(), 720u);
}

TEST_F(DrawDeviceSizes, AVideoWithNoPossibleCanvasIsTriedOnceAtTheFallbackSizeAndToldOnce)
{
    MakeDevice({900, 500});
    const auto logLines = [this] {
        const std::string log = folders.ReadLog();
        return std::count(log.begin(), log.end(), '\n');
    };
    const auto before = logLines();
    // 16 times taller than wide: no canvas of that shape can be made, not even at the
    // fallback size, which is tried on the pending reset's thread.
    EXPECT_EQ(device->SetFrameSize(500, 8000), S_OK);
    QDeadlineTimer deadline(5000);
    while (notes.Values(kNotifyStatusNotice).empty() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(notes.Values(kNotifyStatusNotice).empty()) << "no tip after the fallback size failed";
    EXPECT_EQ(device->Notice().text.toStdString(), "Picture too large\n500 × 8000");
    const auto told = logLines();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(logLines(), told) << "the log still grows: the reset is retried on and on";
    EXPECT_LE(told - before, 6);

    // A size that can be had brings the canvas back, at the fallback size the device now keeps.
    EXPECT_EQ(device->SetFrameSize(1920, 1080), S_OK);
    EXPECT_EQ(device->CanvasWidth(), kFallbackCanvasWidth);
    EXPECT_EQ(device->CanvasHeight(), kFallbackCanvasHeight);
}

TEST_F(DrawDeviceSizes, AResetAskedForDuringAResetRunsOnceMoreOnAnotherThread)
{
    MakeDevice({900, 500});
    const int before = surface->OtherThreadPresents();
    // The forced reset presents; while it does, two more resets are asked for.
    std::atomic<int> nested {0};
    surface->OnNextPresent([&] {
        EXPECT_EQ(device->ResetDevice(0), S_OK);
        EXPECT_EQ(device->ResetDevice(1), S_OK);
        nested = 2;
    });
    surface->SetSize({800, 450});
    ASSERT_EQ(device->ResetDevice(1), S_OK);
    EXPECT_EQ(nested.load(), 2);
    // The device waits for its pending reset before it goes.
    device.reset();
    EXPECT_EQ(surface->OtherThreadPresents() - before, 1);
}

TEST_F(DrawDeviceSizes, OnResizeFollowsTheWindowAndFailsWithoutATarget)
{
    MakeDevice({900, 500});
    surface->SetSize({600, 400});
    EXPECT_EQ(device->OnResize(), S_OK);
    EXPECT_EQ(device->TargetPixelSize(), (Platform::SizeU {600, 400}));
    device->DiscardDeviceResources();
    EXPECT_EQ(device->OnResize(), E_FAIL);
}

TEST(DrawDeviceFormats, AcceptsTheTableAndMjpgAsYuy2)
{
    PrivateFolders folders;
    DrawDevice device;
    for (const GUID &subtype : {kVideoSubtypeRgb32, kVideoSubtypeRgb24, kVideoSubtypeYuy2, kVideoSubtypeNv12,
                                kVideoSubtypeMjpg})
        EXPECT_EQ(device.SetVideoSubtype(subtype), S_OK);
    EXPECT_EQ(device.SetVideoSubtype(MakeGuid("30323449-0000-0010-8000-00AA00389B71")), kInvalidMediaType);
}

} // namespace
} // namespace Zivi::Testing
