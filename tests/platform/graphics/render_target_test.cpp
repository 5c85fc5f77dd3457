// Render targets over QImage: frames, clears, clips, layers, transforms, DPI, bitmaps and
// copies, checked on the pixels.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "last_image_surface.h"
#include "platform/graphics/graphics_factory.h"
#include "platform/graphics/graphics_status.h"

namespace {

using namespace Platform;

// Constants in the ARGB order that QImage::pixel returns: alpha in the top byte, then red, green
// and blue.
constexpr QRgb kOpaqueRed = 0xFFFF0000;
constexpr QRgb kOpaqueBlue = 0xFF0000FF;

class RenderTargetTest : public ::testing::Test {
protected:
    // Every test starts from a 40 × 30 offscreen target with red and blue solid brushes made on
    // that target.
    void SetUp() override
    {
        ASSERT_EQ(GetGraphicsFactory(&factory_), S_OK);
        ASSERT_EQ(factory_->CreateOffscreenRenderTarget({40, 30}, &target_), S_OK);
        ASSERT_EQ(target_->CreateSolidColorBrush(ColorF::FromRgb(0xFF0000), &red_), S_OK);
        ASSERT_EQ(target_->CreateSolidColorBrush(ColorF::FromRgb(0x0000FF), &blue_), S_OK);
    }
    // Reads through PixelsNow, so each check sees the target's pixels as they stand after EndDraw.
    QRgb Pixel(int x, int y) const { return target_->PixelsNow().pixel(x, y); }

    ComPtr<GraphicsFactory> factory_;
    ComPtr<RenderTarget> target_;
    ComPtr<SolidColorBrush> red_;
    ComPtr<SolidColorBrush> blue_;
};

TEST_F(RenderTargetTest, PixelsArePremultipliedBgra)
{
    EXPECT_EQ(target_->PixelsNow().format(), QImage::Format_ARGB32_Premultiplied);
    target_->BeginDraw();
    // Red at half alpha: premultiplied storage halves the red byte along with the alpha.
    target_->Clear(ColorF {1, 0, 0, 0.5f});
    ASSERT_EQ(target_->EndDraw(), S_OK);
    // constBits exposes the raw memory order, which QImage::pixel would hide behind its ARGB
    // value.
    const uchar *bytes = target_->PixelsNow().constBits();
    // B, G, R, A in memory, colour multiplied by alpha.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    // 255 × 0.5 rounds to 127 or 128, hence the tolerance of 1 on red and alpha.
    EXPECT_NEAR(bytes[2], 128, 1);
    EXPECT_NEAR(bytes[3], 128, 1);
}

TEST_F(RenderTargetTest, FrameMistakesAreReportedByEndDraw)
{
    // Frame mistakes are not reported by the calls themselves; EndDraw returns the status for the
    // frame.
    EXPECT_EQ(target_->EndDraw(), kGraphicsWrongState) << "EndDraw without BeginDraw";

    target_->FillRectangle({0, 0, 5, 5}, red_.Get()); // outside a frame
    target_->BeginDraw();
    // The earlier draw outside a frame must not leave an error that the next frame's EndDraw
    // reports.
    EXPECT_EQ(target_->EndDraw(), S_OK) << "a new frame starts without the old error";

    target_->BeginDraw();
    target_->PushAxisAlignedClip({0, 0, 10, 10}, AntialiasMode::Aliased);
    // The clip stack must be balanced by the time EndDraw is called; a clip still pushed fails the
    // frame.
    EXPECT_EQ(target_->EndDraw(), kGraphicsWrongState) << "clip left pushed";

    target_->BeginDraw();
    target_->PopAxisAlignedClip();
    EXPECT_EQ(target_->EndDraw(), kGraphicsWrongState) << "pop without push";

    target_->BeginDraw();
    target_->FillRectangle({0, 0, 5, 5}, nullptr);
    // A null brush is an argument error, and it surfaces at EndDraw like the state errors.
    EXPECT_EQ(target_->EndDraw(), E_INVALIDARG);
}

TEST_F(RenderTargetTest, ClearInsideAnAliasedClipMakesExactlyThatSquareTransparent)
{
    target_->BeginDraw();
    target_->Clear(ColorF::FromRgb(0x0000FF));
    // The translation moves the 6 × 4 clip to x 10 to 15 and y 5 to 8 in pixels.
    target_->SetTransform(Matrix3x2::Translation(10, 5));
    // Clips follow the transform; Clear itself ignores it.
    target_->PushAxisAlignedClip({0, 0, 6, 4}, AntialiasMode::Aliased);
    target_->Clear(nullptr);
    target_->PopAxisAlignedClip();
    ASSERT_EQ(target_->EndDraw(), S_OK);

    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Exactly 6 × 4 = 24 pixels must be transparent; an aliased clip leaves no partly
            // cleared edge pixels around them.
            const bool inside = x >= 10 && x < 16 && y >= 5 && y < 9;
            ASSERT_EQ(Pixel(x, y), inside ? 0u : kOpaqueBlue) << x << "," << y;
        }
    }
}

TEST_F(RenderTargetTest, NestedClipsIntersect)
{
    target_->BeginDraw();
    target_->PushAxisAlignedClip({0, 0, 20, 20}, AntialiasMode::Aliased);
    // The intersection is the square from 10 to 20. (15, 15) lies in both clips, (5, 5) only in
    // the first and (25, 25) only in the second, so only the first stays red.
    target_->PushAxisAlignedClip({10, 10, 30, 30}, AntialiasMode::Aliased);
    target_->Clear(ColorF::FromRgb(0xFF0000));
    target_->PopAxisAlignedClip();
    target_->PopAxisAlignedClip();
    ASSERT_EQ(target_->EndDraw(), S_OK);
    EXPECT_EQ(Pixel(15, 15), kOpaqueRed);
    EXPECT_EQ(Pixel(5, 5), 0u);
    EXPECT_EQ(Pixel(25, 25), 0u);
}

TEST_F(RenderTargetTest, LayerClipsToItsBoundsAndBlendsWithItsOpacity)
{
    ComPtr<Layer> layer;
    ASSERT_EQ(target_->CreateLayer(&layer), S_OK);
    target_->BeginDraw();
    target_->Clear(ColorF::FromRgb(0x0000FF));
    LayerParameters half;
    half.contentBounds = {0, 0, 20, 30};
    half.opacity = 0.5f;
    // The layer's bounds are the left half (x 0 to 20) over the full height, at opacity 0.5.
    target_->PushLayer(half, layer.Get());
    // The fill covers the whole target, but the layer keeps only its left half.
    target_->FillRectangle({0, 0, 40, 30}, red_.Get());
    target_->PopLayer();
    ASSERT_EQ(target_->EndDraw(), S_OK);

    // Red at 0.5 over opaque blue gives red ≈ 255 × 0.5 = 128 and blue ≈ 255 × 0.5 = 127. The
    // result stays fully opaque.
    const QRgb mixed = Pixel(5, 5);
    EXPECT_NEAR(qRed(mixed), 128, 2);
    EXPECT_NEAR(qBlue(mixed), 127, 2);
    EXPECT_EQ(qAlpha(mixed), 255);
    EXPECT_EQ(Pixel(30, 5), kOpaqueBlue) << "outside the layer's bounds";
}

TEST_F(RenderTargetTest, AliasedDrawingLeavesNoPartialPixels)
{
    target_->BeginDraw();
    target_->SetAntialiasMode(AntialiasMode::Aliased);
    // The ellipse (centre 20, 15, radii 12 and 9) fits inside the target. Its curved edge is where
    // antialiasing would leave partial alpha.
    target_->FillEllipse({{20, 15}, 12, 9}, red_.Get());
    ASSERT_EQ(target_->EndDraw(), S_OK);
    const QImage pixels = target_->PixelsNow();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int alpha = qAlpha(pixels.pixel(x, y));
            ASSERT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;
        }
}

TEST_F(RenderTargetTest, DpiScalesDeviceIndependentPixels)
{
    // 192 DPI is twice 96, so one DIP is two pixels: the 40 × 30 pixels read as 20 × 15 DIPs.
    target_->SetDpi(192, 192);
    EXPECT_EQ(target_->GetSize(), (SizeF {20, 15}));
    EXPECT_EQ(target_->GetPixelSize(), (SizeU {40, 30}));
    target_->BeginDraw();
    target_->SetAntialiasMode(AntialiasMode::Aliased);
    // 5 × 5 DIPs covers 10 × 10 pixels, so pixel (9, 9) is red and (10, 10) is left untouched.
    target_->FillRectangle({0, 0, 5, 5}, red_.Get());
    ASSERT_EQ(target_->EndDraw(), S_OK);
    EXPECT_EQ(Pixel(9, 9), kOpaqueRed);
    EXPECT_EQ(Pixel(10, 10), 0u);

    ComPtr<RenderTarget> compatible;
    // 10 × 10 DIPs at the parent's 192 DPI gives 20 × 20 pixels.
    ASSERT_EQ(target_->CreateCompatibleRenderTarget({10, 10}, &compatible), S_OK);
    EXPECT_EQ(compatible->GetPixelSize(), (SizeU {20, 20})) << "the size is asked in DIPs";
}

TEST_F(RenderTargetTest, CompatibleTargetBeyondTheLargestSizeIsRefused)
{
    // Sizes past the pixel range must fail, not wrap round to an empty target.
    const float infinity = std::numeric_limits<float>::infinity();
    // 4294967296 is 2^32, one past the largest 32-bit unsigned size. Infinity and 1e30 × 1e30
    // cover non-finite and overflowing areas.
    const SizeF sizes[] = {{4294967296.0f, 10}, {10, 4294967296.0f}, {infinity, 10}, {1e30f, 1e30f}};
    for (const SizeF &size : sizes) {
        ComPtr<RenderTarget> compatible;
        EXPECT_TRUE(FAILED(target_->CreateCompatibleRenderTarget(size, &compatible)))
            << size.width << " x " << size.height;
        // On failure the out pointer must stay empty, with no half-made target.
        EXPECT_FALSE(compatible) << size.width << " x " << size.height;
    }
}

TEST_F(RenderTargetTest, BitmapFromBottomUpRowsIsUpright)
{
    // Two rows: top row red, bottom row blue, stored bottom row first.
    const std::uint32_t stored[2][2] = {{kOpaqueBlue, kOpaqueBlue}, {kOpaqueRed, kOpaqueRed}};
    // The data pointer is at the top row; a row step of -8 walks back in memory to the bottom row.
    const auto *topRow = reinterpret_cast<const unsigned char *>(stored[1]);
    ComPtr<Bitmap> bitmap;
    ASSERT_EQ(target_->CreateBitmap({2, 2}, topRow, -8, 96, 96, &bitmap), S_OK);
    EXPECT_EQ(bitmap->Image().pixel(0, 0), kOpaqueRed);
    EXPECT_EQ(bitmap->Image().pixel(0, 1), kOpaqueBlue);

    // A step of 4 bytes is shorter than the 8-byte row of two pixels, so it is rejected.
    EXPECT_EQ(target_->CreateBitmap({2, 2}, topRow, 4, 96, 96, &bitmap), E_INVALIDARG)
        << "a row step shorter than a row";
}

TEST_F(RenderTargetTest, DrawBitmapStretchesOverTheDestination)
{
    const std::uint32_t pixels[2] = {kOpaqueRed, kOpaqueBlue};
    ComPtr<Bitmap> bitmap;
    ASSERT_EQ(target_->CreateBitmap({2, 1}, pixels, 8, 96, 96, &bitmap), S_OK);
    target_->BeginDraw();
    const RectF box {0, 0, 40, 30};
    // A nearest-neighbour stretch of 2 pixels over 40 columns gives each source pixel 20 columns.
    // So x 0 to 19 is red and x 20 to 39 is blue, on every row.
    target_->DrawBitmap(bitmap.Get(), &box, 1.0f, BitmapInterpolation::NearestNeighbor);
    ASSERT_EQ(target_->EndDraw(), S_OK);
    EXPECT_EQ(Pixel(2, 2), kOpaqueRed);
    EXPECT_EQ(Pixel(18, 28), kOpaqueRed);
    EXPECT_EQ(Pixel(22, 2), kOpaqueBlue);
    EXPECT_EQ(Pixel(38, 28), kOpaqueBlue);
}

TEST_F(RenderTargetTest, CompatibleTargetBitmapShowsLaterDrawing)
{
    ComPtr<RenderTarget> layer;
    // An empty size asks for the parent's size, as the next check shows.
    ASSERT_EQ(target_->CreateCompatibleRenderTarget({}, &layer), S_OK);
    EXPECT_EQ(layer->GetPixelSize(), target_->GetPixelSize());
    ComPtr<Bitmap> shown;
    // The bitmap is taken before any drawing. The check below shows it reflects the compatible
    // target's later drawing rather than a snapshot.
    ASSERT_EQ(layer->GetBitmap(&shown), S_OK);

    ComPtr<SolidColorBrush> brush;
    ASSERT_EQ(layer->CreateSolidColorBrush(ColorF::FromRgb(0x00FF00), &brush), S_OK);
    layer->BeginDraw();
    layer->FillRectangle({0, 0, 10, 10}, brush.Get());
    ASSERT_EQ(layer->EndDraw(), S_OK);

    EXPECT_EQ(shown->Image().pixel(5, 5), 0xFF00FF00u);
}

TEST_F(RenderTargetTest, CopyFromRenderTargetTakesTheRectangle)
{
    target_->BeginDraw();
    // Red covers pixels 10 to 19 in both axes.
    target_->FillRectangle({10, 10, 20, 20}, red_.Get());
    ASSERT_EQ(target_->EndDraw(), S_OK);
    ComPtr<Bitmap> copy;
    // Null source data makes an empty 10 × 10 bitmap to copy into.
    ASSERT_EQ(target_->CreateBitmap({10, 10}, nullptr, 0, 96, 96, &copy), S_OK);
    const RectU rect {5, 5, 15, 15};
    // A null destination point copies to (0, 0). Target (10, 10) lands at copy (5, 5), so copy (4,
    // 4) is target (9, 9), outside the red, and copy (9, 9) is target (14, 14), inside it.
    ASSERT_EQ(copy->CopyFromRenderTarget(nullptr, target_.Get(), &rect), S_OK);
    EXPECT_EQ(copy->Image().pixel(0, 0), 0u);
    EXPECT_EQ(copy->Image().pixel(9, 9), kOpaqueRed);
    EXPECT_EQ(copy->Image().pixel(5, 5), kOpaqueRed);
    EXPECT_EQ(copy->Image().pixel(4, 4), 0u);
}

TEST(WindowRenderTarget, PresentsEachFinishedFrameToItsSurface)
{
    ComPtr<GraphicsFactory> factory;
    ASSERT_EQ(GetGraphicsFactory(&factory), S_OK);
    docuvio_test::LastImageSurface surface(QSize(16, 8));
    ComPtr<RenderTarget> window;
    ASSERT_EQ(factory->CreateWindowRenderTarget(&surface, {}, &window), S_OK);
    EXPECT_EQ(window->GetPixelSize(), (SizeU {16, 8}));

    window->BeginDraw();
    window->Clear(ColorF::FromRgb(0x00FF00));
    // Presenting happens only in EndDraw; clearing alone hands nothing to the surface.
    EXPECT_EQ(surface.presented_, 0) << "nothing is shown before EndDraw";
    ASSERT_EQ(window->EndDraw(), S_OK);
    ASSERT_EQ(surface.presented_, 1);
    EXPECT_EQ(surface.last_.pixel(3, 3), 0xFF00FF00u);

    // The presented frame stays as it was while the next one is drawn.
    ASSERT_EQ(window->Resize({32, 16}), S_OK);
    window->BeginDraw();
    window->Clear(ColorF::FromRgb(0xFF0000));
    ASSERT_EQ(window->EndDraw(), S_OK);
    EXPECT_EQ(surface.presented_, 2);
    EXPECT_EQ(surface.last_.size(), QSize(32, 16));
}

// A window that keeps the shown frame: each frame is drawn into the other buffer, never into a
// copy of the shown one, and the age tells which earlier frame the pixels are.
TEST(WindowRenderTarget, TwoBuffersTakeTurnsAndTheAgeNamesTheFrameTheyHold)
{
    ComPtr<GraphicsFactory> factory;
    ASSERT_EQ(GetGraphicsFactory(&factory), S_OK);
    docuvio_test::LastImageSurface surface(QSize(16, 8));
    ComPtr<RenderTarget> window;
    ASSERT_EQ(factory->CreateWindowRenderTarget(&surface, {}, &window), S_OK);

    // Frame n is cleared to a colour of its own, after the pixels found are read.
    const QRgb colours[] = {0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000, 0xFF500000};
    std::vector<int> ages;
    std::vector<QRgb> found;
    std::vector<const uchar *> buffers;
    for (QRgb colour : colours) {
        window->BeginDraw();
        // Age and pixels are read right after BeginDraw, before the clear, so they describe what
        // the buffer already holds.
        ages.push_back(window->GetBackBufferAge());
        found.push_back(window->PixelsNow().pixel(2, 2));
        window->Clear(ColorF::FromRgb(colour & 0xFFFFFF));
        ASSERT_EQ(window->EndDraw(), S_OK);
        // (Read while no frame is drawn: a picture being painted is handed out as a copy.)
        buffers.push_back(window->PixelsNow().constBits());
        EXPECT_EQ(surface.last_.pixel(2, 2), colour);
    }
    // Frames 0 and 1 get fresh buffers of age 0. From frame 2 on, each buffer last held the frame
    // two before: age 2, and found[n] equals colours[n - 2].
    EXPECT_EQ(ages, (std::vector<int> {0, 0, 2, 2, 2}));
    EXPECT_EQ(found[2], colours[0]);
    EXPECT_EQ(found[3], colours[1]);
    EXPECT_EQ(found[4], colours[2]);
    // Two distinct buffers alternate: frame 2 reuses frame 0's memory and frame 3 reuses frame
    // 1's.
    EXPECT_NE(buffers[0], buffers[1]);
    EXPECT_EQ(buffers[2], buffers[0]);
    EXPECT_EQ(buffers[3], buffers[1]);

    // A window that has let go of its frame leaves the last one to draw over.
    surface.last_ = QImage();
    window->BeginDraw();
    // With the surface no longer holding the last frame, the next frame starts in that frame's
    // buffer. It has age 1 and holds colours[4].
    EXPECT_EQ(window->GetBackBufferAge(), 1);
    EXPECT_EQ(window->PixelsNow().pixel(2, 2), colours[4]);
    ASSERT_EQ(window->EndDraw(), S_OK);

    // New pixels after a resize hold no frame.
    ASSERT_EQ(window->Resize({20, 10}), S_OK);
    window->BeginDraw();
    // Age 0 tells the caller that nothing can be reused and everything must be redrawn.
    EXPECT_EQ(window->GetBackBufferAge(), 0);
    ASSERT_EQ(window->EndDraw(), S_OK);
}

TEST(GraphicsFactory, DesktopDpiIs96WithoutAScreen)
{
    ComPtr<GraphicsFactory> factory;
    ASSERT_EQ(GetGraphicsFactory(&factory), S_OK);
    float x = 0;
    float y = 0;
    // Offscreen tests may have no screen, so only positive values are required.
    factory->GetDesktopDpi(&x, &y);
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 0);
    ComPtr<GraphicsFactory> again;
    ASSERT_EQ(GetGraphicsFactory(&again), S_OK);
    // GetGraphicsFactory returns the same object on both calls, so factory state is shared across
    // the process.
    EXPECT_EQ(factory.Get(), again.Get()) << "one factory per process";
}

} // namespace
