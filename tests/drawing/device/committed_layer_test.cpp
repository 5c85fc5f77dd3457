// The committed layer's file-side rendering: asked again for the same target it gives the
// same picture without drawing, and every change of the drawing or of the target shows.
#include "device_test_support.h"

#include "drawing/device/committed_layer.h"
#include "platform/graphics/graphics_factory.h"

namespace Zivi::Testing {
namespace {

    constexpr Platform::ColorF kMagenta { 1, 0, 1, 1 };
    constexpr Platform::ColorF kCyan { 0, 1, 1, 1 };

    class CommittedLayerFiles : public ::testing::Test {
    protected:
        // A 200 × 100 layer drawn into a 200 × 100 file-side target.
        void SetUp() override
        {
            ComPtr<Platform::GraphicsFactory> factory;
            ASSERT_EQ(Platform::GetGraphicsFactory(&factory), S_OK);
            ASSERT_EQ(factory->CreateOffscreenRenderTarget({ 200, 100 }, &screen), S_OK);
            ASSERT_EQ(layer.Resize(screen.Get(), 200, 100, screen.Get(), 1, 1, 1, false), S_OK);
            ASSERT_EQ(screen->CreateCompatibleRenderTarget({ 200, 100 }, &file), S_OK);
        }
        void Add(Platform::Point2F from, Platform::Point2F to, Platform::ColorF colour)
        {
            const ComPtr<IImageOperation> shape
                = MakeShape(OperationKind::Rectangle, screen.Get(), from, to, colour, colour);
            DrawingOf(shape.Get())->SetSelected(0); // committed shapes show no handles
            ASSERT_EQ(layer.Add(shape.Get(), 1), S_OK);
        }
        QImage Render(float scale = 1)
        {
            ComPtr<Platform::Bitmap> bitmap;
            EXPECT_EQ(layer.RenderForFile(file.Get(), &bitmap, scale), S_OK);
            return bitmap ? bitmap->Image().convertToFormat(QImage::Format_ARGB32) : QImage();
        }
        bool Shows(const QImage &picture, int x, int y, Platform::ColorF colour)
        {
            return qAlpha(picture.pixel(x, y)) > 200
                && Near(picture.pixel(x, y),
                    qRgb(int(colour.r * 255), int(colour.g * 255), int(colour.b * 255)));
        }

        ComPtr<Platform::RenderTarget> screen;
        ComPtr<Platform::RenderTarget> file;
        CommittedLayer layer;
    };

    TEST_F(CommittedLayerFiles, RenderingAgainFollowsEveryChange)
    {
        Add({ 10, 10 }, { 50, 50 }, kMagenta);
        QImage picture = Render();
        ASSERT_TRUE(Shows(picture, 30, 30, kMagenta));
        EXPECT_EQ(Render(), picture); // nothing changed: the same picture

        Add({ 110, 10 }, { 150, 50 }, kCyan); // a new operation shows
        picture = Render();
        EXPECT_TRUE(Shows(picture, 30, 30, kMagenta));
        EXPECT_TRUE(Shows(picture, 130, 30, kCyan));

        ComPtr<IImageOperation> removed; // an undone one goes
        ASSERT_EQ(layer.RemoveLast(&removed), S_OK);
        picture = Render();
        EXPECT_TRUE(Shows(picture, 30, 30, kMagenta));
        EXPECT_EQ(qAlpha(picture.pixel(130, 30)), 0);

        picture = Render(2); // another scale draws again: 20..100 now
        EXPECT_TRUE(Shows(picture, 90, 90, kMagenta));
        EXPECT_EQ(qAlpha(picture.pixel(5, 5)), 0);
    }

    TEST_F(CommittedLayerFiles, ATargetSomeoneElseDrewOnIsDrawnAgain)
    {
        Add({ 10, 10 }, { 50, 50 }, kMagenta);
        ASSERT_TRUE(Shows(Render(), 30, 30, kMagenta));
        // The device's file target also serves the export of the shape being drawn.
        file->BeginDraw();
        file->Clear(&kCyan);
        ASSERT_EQ(file->EndDraw(), S_OK);
        const QImage picture = Render();
        EXPECT_TRUE(Shows(picture, 30, 30, kMagenta));
        EXPECT_EQ(qAlpha(picture.pixel(150, 80)), 0);
    }

} // namespace
} // namespace Zivi::Testing
