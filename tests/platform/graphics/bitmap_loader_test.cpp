// Loading bitmaps from files, resources and the "Resources" folder, with the proportional
// scaling rule and cubic resampling.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/graphics/bitmap_loader.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/graphics/cubic_resize.h"
#include "platform/graphics/graphics_factory.h"
#include "platform/graphics/graphics_status.h"
#include "platform/imagefile/image_file_writer.h"

namespace {

using namespace Platform;

// Each test gets a fresh temporary folder, a small offscreen render target, and a 200 x 100 PNG of
// one flat colour written into that folder as path_.
class BitmapLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ComPtr<GraphicsFactory> factory;
        ASSERT_EQ(GetGraphicsFactory(&factory), S_OK);
        // The target is only 8 x 8, yet the cases below expect bitmaps up to 200 x 100, so the
        // loaded size comes from the file and the requested sizes, not from the target.
        ASSERT_EQ(factory->CreateOffscreenRenderTarget({8, 8}, &target_), S_OK);
        QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
        // One flat colour lets the scaling tests check the middle pixel for an exact value, since
        // cubic resampling of a uniform picture cannot change it.
        picture.fill(qRgb(0, 128, 255));
        path_ = dir_.filePath(QStringLiteral("wide.png"));
        ASSERT_EQ(WriteImageFile(path_, picture), S_OK);
    }

    QTemporaryDir dir_;
    QString path_;
    ComPtr<RenderTarget> target_;
};

TEST_F(BitmapLoaderTest, DestinationSizesFollowTheProportionalRule)
{
    struct Case {
        std::uint32_t width, height, expectWidth, expectHeight;
    };
    // A zero side follows the picture's 2:1 shape: 50 wide gives 25 high, 30 high gives 60 wide,
    // and 33 wide gives 16 (16.5 rounded down); both zero keeps 200 x 100, and both given (64 x
    // 64) is used as asked even though it distorts.
    const Case cases[] = {{0, 0, 200, 100}, {50, 0, 50, 25}, {0, 30, 60, 30}, {33, 0, 33, 16}, {64, 64, 64, 64}};
    for (const Case &c : cases) {
        ComPtr<Bitmap> bitmap;
        ASSERT_EQ(LoadBitmapFromFile(target_.Get(), path_, c.width, c.height, &bitmap), S_OK);
        EXPECT_EQ(bitmap->GetPixelSize(), (SizeU {c.expectWidth, c.expectHeight}))
            << c.width << " x " << c.height;
        // A uniform picture stays uniform after cubic scaling.
        EXPECT_EQ(bitmap->Image().pixel(static_cast<int>(c.expectWidth) / 2, static_cast<int>(c.expectHeight) / 2),
                  qRgb(0, 128, 255));
    }
}

TEST_F(BitmapLoaderTest, MissingOrBrokenFilesFail)
{
    ComPtr<Bitmap> bitmap;
    EXPECT_TRUE(FAILED(LoadBitmapFromFile(target_.Get(), dir_.filePath(QStringLiteral("none.png")), 0, 0, &bitmap)));
    // A failed load leaves the out pointer empty, not holding a half-made bitmap.
    EXPECT_FALSE(bitmap);
}

TEST_F(BitmapLoaderTest, ResourcesAreFoundByNumberAndType)
{
    ComPtr<Bitmap> bitmap;
    EXPECT_EQ(LoadBitmapFromResource(target_.Get(), 999999, QStringLiteral("PNG"), 0, 0, &bitmap), E_FAIL)
        << "a resource that does not exist";

    // Registering number 4711 under type "PNG" maps it to the fixture's file; the lookup below
    // asks for "png", so the type matches without regard to case.
    RegisterBitmapResource(4711, QStringLiteral("PNG"), path_);
    ASSERT_EQ(LoadBitmapFromResource(target_.Get(), 4711, QStringLiteral("png"), 0, 50, &bitmap), S_OK);
    // Only the height is given, so the 2:1 rule makes 50 high into 100 wide.
    EXPECT_EQ(bitmap->GetPixelSize(), (SizeU {100, 50}));
    EXPECT_EQ(LoadBitmapFromResource(target_.Get(), 4711, QStringLiteral("ICON"), 0, 0, &bitmap), E_FAIL)
        << "the type is part of the key";
}

TEST_F(BitmapLoaderTest, ResourceFolderNamesStayInsideTheFolder)
{
    // The variable points the resource folder at the temporary folder; the test only uses
    // non-fatal checks, so it always reaches the unset at the end and later tests see no leftover
    // setting.
    qputenv("DOCUVIO_RESOURCES_DIR", dir_.path().toUtf8());
    EXPECT_EQ(ResourcesFolder(), dir_.path());
    ComPtr<Bitmap> bitmap;
    EXPECT_EQ(LoadBitmapFromResourceFolder(target_.Get(), QStringLiteral("wide.png"), 0, 0, &bitmap), S_OK);
    // Backslashes become slashes and the name is joined under the folder; the file need not exist
    // for a path to be made.
    EXPECT_EQ(ResourceFilePath(QStringLiteral("Resources\\icons\\a.png")), dir_.path() + QStringLiteral("/Resources/icons/a.png"));
    // A parent step or an absolute path would leave the folder, so both are refused with
    // E_INVALIDARG.
    EXPECT_EQ(LoadBitmapFromResourceFolder(target_.Get(), QStringLiteral("../wide.png"), 0, 0, &bitmap), E_INVALIDARG);
    EXPECT_EQ(LoadBitmapFromResourceFolder(target_.Get(), QStringLiteral("/etc/passwd"), 0, 0, &bitmap), E_INVALIDARG);
    qunsetenv("DOCUVIO_RESOURCES_DIR");
}

TEST(CubicResize, KeepsPremultipliedPixelsValidAtHardEdges)
{
    // Opaque white next to fully transparent: the cubic filter overshoots at the edge, and
    // no colour channel may end up above its alpha.
    QImage edge(8, 8, QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) edge.setPixel(x, y, qRgb(255, 255, 255));
    // Growing 8 to 29 is a non-integer factor, so every output pixel mixes several source pixels
    // near the edge.
    const QImage bigger = ResizeCubic(edge, 29, 29);
    ASSERT_EQ(bigger.size(), QSize(29, 29));
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 29; ++x) {
            const QRgb p = bigger.pixel(x, y);
            ASSERT_LE(qRed(p), qAlpha(p)) << x << "," << y;
        }
    // Far from the edge the overshoot does not reach: the left column stays fully opaque and the
    // right one fully transparent.
    EXPECT_EQ(qAlpha(bigger.pixel(0, 10)), 255);
    EXPECT_EQ(qAlpha(bigger.pixel(28, 10)), 0);

    // Shrinking averages: a fine checkerboard becomes mid grey.
    QImage checks(64, 64, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) checks.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    // Each output pixel averages an 8 x 8 block holding equal numbers of black and white pixels.
    const QImage small = ResizeCubic(checks, 8, 8);
    EXPECT_NEAR(qGreen(small.pixel(4, 4)), 128, 8);
}

} // namespace
