// The frame path: frames drawn upright, freeze, the view applied with the next frame, the
// software resize of frames the device refuses.
#include "device_test_support.h"

#include <QPainter>
#include <atomic>
#include <thread>

#include "platform/graphics/graphics_factory.h"

namespace Zivi::Testing {
namespace {

class DrawDeviceFrames : public DeviceFixture {
protected:
    // A 900 × 500 window: the 16:9 picture fills 888 × 500 in the middle.
    void SetUp() override { MakeDevice({900, 500}, 192, 108); }
    QRgb Shown(int x, int y) { return surface->Frame().pixel(x, y); }
    // Points well inside the quadrants of the shown picture.
    QRgb TopLeft() { return Shown(230, 125); }
    QRgb TopRight() { return Shown(670, 125); }
    QRgb BottomLeft() { return Shown(230, 375); }
};

TEST_F(DrawDeviceFrames, TopDownFrameIsShownAsItIs)
{
    ASSERT_EQ(DrawPicture(*device, QuadrantPicture(192, 108)), S_OK);
    EXPECT_TRUE(Near(TopLeft(), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(TopRight(), qRgb(0, 255, 0)));
    EXPECT_TRUE(Near(BottomLeft(), qRgb(0, 0, 255)));
}

TEST_F(DrawDeviceFrames, BottomUpFrameIsDrawnUpright)
{
    // In memory the bottom row comes first; the frame points at the top row and walks up.
    const QImage picture = QuadrantPicture(192, 108);
    const QImage stored = picture.mirrored(false, true);
    const std::uint8_t *topRow = stored.constScanLine(stored.height() - 1);
    ASSERT_EQ(device->DrawFrameData(topRow, -static_cast<std::int32_t>(stored.bytesPerLine())), S_OK);
    EXPECT_TRUE(Near(TopLeft(), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(BottomLeft(), qRgb(0, 0, 255)));
}

TEST_F(DrawDeviceFrames, ViewChangesShowWithTheNextFrame)
{
    const QImage picture = QuadrantPicture(192, 108);
    ASSERT_EQ(DrawPicture(*device, picture), S_OK);
    const int presents = surface->Presents();
    device->SetFlipHorizontal(1);
    device->SetRotation(180);
    EXPECT_EQ(surface->Presents(), presents); // no redraw of its own
    EXPECT_EQ(device->AppliedView().flipHorizontal, 0);
    device->Present();
    EXPECT_TRUE(Near(TopLeft(), qRgb(255, 0, 0))); // Present keeps the applied view
    ASSERT_EQ(DrawPicture(*device, picture), S_OK);
    // A horizontal flip and half a turn make a vertical flip.
    EXPECT_TRUE(Near(TopLeft(), qRgb(0, 0, 255)));
    EXPECT_TRUE(Near(BottomLeft(), qRgb(255, 0, 0)));
    EXPECT_EQ(device->AppliedView().rotation, 180.0f);
}

TEST_F(DrawDeviceFrames, FreezeKeepsTheShownFrameWhileTheFrameCopyAdvances)
{
    const QImage red = MakePicture(192, 108, [](int, int) { return qRgb(255, 0, 0); });
    const QImage green = MakePicture(192, 108, [](int, int) { return qRgb(0, 255, 0); });
    ASSERT_EQ(DrawPicture(*device, red), S_OK);
    device->SetFreeze(1);
    const int presents = surface->Presents();
    ASSERT_EQ(DrawPicture(*device, green), S_OK);
    EXPECT_EQ(surface->Presents(), presents);
    device->Present();
    EXPECT_TRUE(Near(TopLeft(), qRgb(255, 0, 0)));

    // The frame copy (what snapshots read) already holds the green frame.
    device->SetRecordingSize(192, 108);
    std::uint32_t w = 0, h = 0;
    const std::uint8_t *composite = device->RenderRecordingFrame(&w, &h);
    ASSERT_NE(composite, nullptr);
    const QImage recorded(composite, int(w), int(h), int(w * 4), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(Near(recorded.pixel(96, 54), qRgb(0, 255, 0)));

    device->SetFreeze(0);
    ASSERT_EQ(DrawPicture(*device, green), S_OK);
    EXPECT_TRUE(Near(TopLeft(), qRgb(0, 255, 0)));
}

TEST_F(DrawDeviceFrames, DormantPageDrawsNothing)
{
    device->SetActive(0, nullptr, 1);
    const int presents = surface->Presents();
    ASSERT_EQ(DrawPicture(*device, QuadrantPicture(192, 108)), S_OK);
    device->Present();
    EXPECT_EQ(surface->Presents(), presents);
}

TEST_F(DrawDeviceFrames, BorderFillsAroundTheCanvasAndBackgroundOutside)
{
    device->SetBackgroundColor(0, 0, 1, 1);
    device->SetBorderColor(0, 1, 0, 1);
    // 192 × 108 on 900 × 500: the canvas (1920 × 1080 at 2.16) shows 888.9 pixels wide; the
    // window target keeps two thin side bands outside it.
    ASSERT_EQ(DrawPicture(*device, MakePicture(192, 108, [](int, int) { return qRgb(255, 0, 0); })), S_OK);
    EXPECT_TRUE(Near(Shown(2, 250), qRgb(0, 0, 255)));
    EXPECT_TRUE(Near(Shown(450, 250), qRgb(255, 0, 0)));
}

using DrawDeviceLargeFrames = DeviceFixture;

TEST_F(DrawDeviceLargeFrames, AFrameTheDeviceRefusesIsScaledInSoftware)
{
    // Wider than the device takes as one bitmap: resized to the canvas before drawing.
    MakeDevice({960, 200}, 17280, 1080);
    EXPECT_EQ(device->CanvasWidth(), 1920u);
    EXPECT_EQ(device->CanvasHeight(), 120u);
    QImage picture(17280, 1080, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgb(255, 0, 0));
    QPainter(&picture).fillRect(8640, 0, 8640, 1080, QColor(0, 0, 255));
    ASSERT_EQ(DrawPicture(*device, picture), S_OK);
    const QImage shown = surface->Frame();
    EXPECT_TRUE(Near(shown.pixel(100, 100), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(shown.pixel(860, 100), qRgb(0, 0, 255)));
}

} // namespace
} // namespace Zivi::Testing

namespace Zivi::Testing {
namespace {

using DrawDeviceThreads = DeviceFixture;

TEST_F(DrawDeviceThreads, FramesFromAStreamingThreadMeetEditingOnTheWindowThread)
{
    MakeDevice({640, 360}, 320, 180);
    ComPtr<Platform::GraphicsFactory> factory;
    Platform::GetGraphicsFactory(&factory);
    ComPtr<Platform::RenderTarget> canvas;
    factory->CreateOffscreenRenderTarget({1920, 1080}, &canvas);
    const QImage picture = QuadrantPicture(320, 180);
    std::atomic<bool> stop {false};
    std::atomic<int> frames {0};
    std::thread streaming([&] {
        while (!stop) {
            if (FAILED(DrawPicture(*device, picture))) break;
            ++frames;
        }
    });
    for (int i = 0; i < 30; ++i) {
        device->CommitOperation(MakeShape(OperationKind::Ellipse, canvas.Get(), {float(i * 10), 50}, {float(i * 10 + 80), 200}).Get(), 1);
        device->Present();
        if (i % 3 == 2) device->Undo();
        device->SetRotation(float(i * 10));
        if (i % 10 == 0) device->SetFreeze(i % 20 == 0);
    }
    stop = true;
    streaming.join();
    EXPECT_EQ(device->CommittedCount(), 20);
    EXPECT_EQ(device->RedoCount(), 1); // the last step was an undo
    EXPECT_GT(frames.load(), 0);
}

} // namespace
} // namespace Zivi::Testing

namespace Zivi::Testing {
namespace {

using DrawDeviceWindow = DeviceFixture;

TEST_F(DrawDeviceWindow, MinimisedWindowDrawsNothingAndComesBack)
{
    MakeDevice({640, 360}, 320, 180);
    surface->SetSize({0, 0});
    EXPECT_EQ(device->OnResize(), S_OK);
    const int presents = surface->Presents();
    EXPECT_EQ(DrawPicture(*device, QuadrantPicture(320, 180)), S_OK);
    EXPECT_EQ(device->Present(), S_OK);
    EXPECT_EQ(surface->Presents(), presents);
    EXPECT_EQ(folders.ReadLog().find("EndDraw"), std::string::npos);

    surface->SetSize({640, 360});
    EXPECT_EQ(device->OnResize(), S_OK);
    EXPECT_EQ(DrawPicture(*device, QuadrantPicture(320, 180)), S_OK);
    EXPECT_TRUE(Near(surface->Frame().pixel(160, 90), qRgb(255, 0, 0)));
}

} // namespace
} // namespace Zivi::Testing
