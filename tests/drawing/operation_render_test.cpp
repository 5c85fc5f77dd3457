// Drawing operations rendered into real targets, checked on the pixels.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../platform/graphics/gui_test_environment.h"
#include "operation_test_support.h"
#include "platform/imagefile/image_file_writer.h"

namespace {

using namespace docuvio_test;

// QRgb values are 0xAARRGGBB, so all three are fully opaque; kBlue is the line colour
// MakeOperation sets (0, 0, 1, 1), and 0.5 of 255 rounds to the 0x80 channels in kPink.
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kPink = 0xFFFF8080; // the fill colour (1, 0.5, 0.5)

// Each test gets a new 200 by 150 canvas from MakeCanvas's defaults, so every pixel a shape does
// not cover reads as transparent 0 after Render's clear.
class OperationRender : public ::testing::Test {
protected:
    void SetUp() override { canvas_ = MakeCanvas(); }

    // Clears the canvas to the background (transparent when null) and renders the operation.
    void Render(IDrawGeometryOperation *op, const Platform::ColorF *background = nullptr)
    {
        canvas_->BeginDraw();
        canvas_->Clear(background);
        // The operation's result is checked with EXPECT, not ASSERT, because ASSERT would return
        // from the helper between BeginDraw and EndDraw and leave the draw open.
        EXPECT_EQ(op->Render(canvas_.Get()), S_OK);
        ASSERT_EQ(canvas_->EndDraw(), S_OK);
    }
    // Reads the canvas as it is now and compares the full ARGB value, so a cleared pixel must be
    // exactly 0 with no alpha left.
    QRgb Pixel(int x, int y) const { return canvas_->PixelsNow().pixel(x, y); }

    ComPtr<Platform::RenderTarget> canvas_;
};

// With width 4, each point clears an 8-pixel square from point minus 4 up to point plus 3: for
// x=30 that is 26..33, and for y the same 26..33. Columns 34..75 stay blue, so the eraser does not
// join its points. The first point, added twice by MakeOperation, clears the same square twice.
TEST_F(OperationRender, EraserClearsOneSquarePerPointAndLeavesGaps)
{
    const auto op = MakeOperation(OperationKind::Eraser, canvas_.Get(), {{30, 30}, {80, 30}}, 4);
    const Platform::ColorF blue = Platform::ColorF::FromRgb(0x0000FF);
    Render(op.Get(), &blue);
    for (int x = 20; x < 95; ++x) {
        const bool cleared = (x >= 26 && x < 34) || (x >= 76 && x < 84);
        EXPECT_EQ(Pixel(x, 30), cleared ? 0u : kBlue) << x;
    }
    EXPECT_EQ(Pixel(30, 26), 0u);
    EXPECT_EQ(Pixel(30, 25), kBlue);
    EXPECT_EQ(Pixel(30, 33), 0u);
    EXPECT_EQ(Pixel(30, 34), kBlue);
}

// Dragged from (100,80) up to (40,20), the cleared area is x 40..99 and y 20..79: the smaller
// corner is included and the larger one is not.
TEST_F(OperationRender, EraseAreaClearsTheRectangleDrawnInAnyDirection)
{
    const auto op = MakeOperation(OperationKind::EraseArea, canvas_.Get(), {{100, 80}, {40, 20}});
    const Platform::ColorF blue = Platform::ColorF::FromRgb(0x0000FF);
    Render(op.Get(), &blue);
    EXPECT_EQ(Pixel(40, 20), 0u);
    EXPECT_EQ(Pixel(99, 79), 0u);
    EXPECT_EQ(Pixel(100, 80), kBlue);
    EXPECT_EQ(Pixel(39, 50), kBlue);
}

// The 6-wide outline is centred on the edge at x=20, so it covers x 17..22: 18 is outline and 23
// is already fill. The mitred corner makes (19,19) blue as well.
TEST_F(OperationRender, RectangleIsFilledAndOutlinedAndShowsHandlesWhileSelected)
{
    const auto op = MakeOperation(OperationKind::Rectangle, canvas_.Get(), {{20, 20}, {120, 100}}, 6);
    op->SetSelected(0);
    Render(op.Get());
    EXPECT_EQ(Pixel(70, 60), kPink) << "fill colour inside";
    EXPECT_EQ(Pixel(20, 60), kBlue) << "outline on the edge";
    EXPECT_EQ(Pixel(18, 60), kBlue) << "outline half a width outside";
    EXPECT_EQ(Pixel(23, 60), kPink) << "fill right after the outline";
    EXPECT_EQ(Pixel(10, 60), 0u) << "nothing outside";
    EXPECT_EQ(Pixel(19, 19), kBlue) << "flat caps and mitred corners: the corner is square";

    // Selected, dark red 0x8B0000 handle squares are drawn over the outline at the corners and at
    // edge midpoints; (70,20) is midway along the top edge from 20 to 120.
    op->SetSelected(1);
    Render(op.Get());
    EXPECT_EQ(Pixel(20, 20), qRgb(0x8B, 0, 0)) << "handle square at the corner";
    EXPECT_EQ(Pixel(70, 20), qRgb(0x8B, 0, 0)) << "handle square mid-edge";
}

TEST_F(OperationRender, EllipseIsFilledInsideItsBoxOnly)
{
    // The box is 20..120 by 20..100 with its centre at (70,60). The ellipse touches the box only
    // at the edge midpoints, such as (70,20), so (23,23) near the corner stays empty.
    const auto op = MakeOperation(OperationKind::Ellipse, canvas_.Get(), {{20, 20}, {120, 100}}, 2);
    op->SetSelected(0);
    Render(op.Get());
    EXPECT_EQ(Pixel(70, 60), kPink);
    EXPECT_EQ(Pixel(23, 23), 0u) << "the box's corner is outside the ellipse";
    EXPECT_EQ(Pixel(70, 20), kBlue) << "outline at the top";
}

TEST_F(OperationRender, LineHasRoundCaps)
{
    // Width 20 gives a half-width of 10. (43,50) lies 7 before the start, inside the cap. (41,41)
    // is about 12.7 from (50,50), so a round cap misses it while a square cap would cover it.
    const auto op = MakeOperation(OperationKind::Line, canvas_.Get(), {{50, 50}, {150, 50}}, 20);
    op->SetSelected(0);
    Render(op.Get());
    EXPECT_EQ(Pixel(100, 45), kBlue);
    EXPECT_EQ(Pixel(43, 50), kBlue) << "round cap beyond the start";
    EXPECT_EQ(Pixel(41, 41), 0u) << "but no square corner";
}

TEST_F(OperationRender, ArrowIsFilledInTheLineColour)
{
    // The 10-wide shaft on y=75 covers y 70..80, so (100,82) is clear. (168,84) lies 9 below the
    // axis near the tip at x=180, inside the wider head, and it is blue, not the pink fill.
    const auto op = MakeOperation(OperationKind::Arrow, canvas_.Get(), {{20, 75}, {180, 75}}, 10);
    op->SetSelected(0);
    Render(op.Get());
    EXPECT_EQ(Pixel(100, 75), kBlue) << "shaft";
    EXPECT_EQ(Pixel(100, 82), 0u) << "beside the shaft";
    EXPECT_EQ(Pixel(168, 84), kBlue) << "inside the head";
}

TEST_F(OperationRender, ImportedImageIsStretchedOverItsBox)
{
    // A 2 by 1 image, red on the left and blue on the right, is written to a temporary PNG that
    // the operation reads by path.
    QTemporaryDir dir;
    QImage picture(2, 1, QImage::Format_ARGB32_Premultiplied);
    picture.setPixel(0, 0, kRed);
    picture.setPixel(1, 0, kBlue);
    const QString path = dir.filePath(QStringLiteral("two.png"));
    ASSERT_EQ(Platform::WriteImageFile(path, picture), S_OK);

    // Built by hand rather than through MakeOperation, so each corner is added once and no
    // colours, width or font are set. UseScreenBitmap(1) is set before the points so the screen
    // side is the one drawn.
    ComPtr<Zivi::IImageOperation> created;
    ASSERT_EQ(Zivi::CreateDrawGeometryOperation(&created), S_OK);
    ComPtr<IDrawGeometryOperation> op;
    ASSERT_EQ(created.As(&op), S_OK);
    op->SetKind(OperationKind::ImportedImage);
    op->SetImagePath(path);
    op->UseScreenBitmap(1);
    ASSERT_EQ(op->AddPoint(canvas_.Get(), 20, 20), S_OK);
    ASSERT_EQ(op->AddPoint(canvas_.Get(), 180, 120), S_OK); // loads the screen-side bitmap
    op->SetSelected(0);
    Render(op.Get());
    // Stretched over the 160-wide box from x=20, each source pixel covers 80 columns: 20..99 are
    // red and 100..179 are blue. The points at 10 and 185 lie outside the box.
    EXPECT_EQ(Pixel(40, 70), kRed);
    EXPECT_EQ(Pixel(160, 70), kBlue);
    EXPECT_EQ(Pixel(10, 10), 0u);
    EXPECT_EQ(Pixel(185, 70), 0u);

    // Drawn for a file, it loads its own file-side bitmap through the file target.
    const auto fileTarget = MakeCanvas();
    // The second target is a separate canvas of the same size. It is not cleared before Render,
    // and only the red left half is checked.
    ASSERT_EQ(op->UseFileTarget(fileTarget.Get(), 1), S_OK);
    fileTarget->BeginDraw();
    ASSERT_EQ(op->Render(fileTarget.Get()), S_OK);
    ASSERT_EQ(fileTarget->EndDraw(), S_OK);
    EXPECT_EQ(fileTarget->PixelsNow().pixel(40, 70), kRed);
}

TEST_F(OperationRender, PastedImageDrawsTheSideItIsToldTo)
{
    const std::uint32_t red[1] = {kRed};
    const std::uint32_t blue[1] = {kBlue};
    ComPtr<Platform::Bitmap> screen;
    ComPtr<Platform::Bitmap> file;
    // Each source is a single pixel with a 4-byte row stride at 96 dpi: red for the screen side
    // and blue for the file side.
    ASSERT_EQ(canvas_->CreateBitmap({1, 1}, red, 4, 96, 96, &screen), S_OK);
    ASSERT_EQ(canvas_->CreateBitmap({1, 1}, blue, 4, 96, 96, &file), S_OK);
    const auto op = MakeOperation(OperationKind::PastedImage, canvas_.Get(), {{10, 10}, {60, 60}});
    op->SetScreenBitmap(screen.Get());
    op->SetFileBitmap(file.Get(), QStringLiteral("/tmp/none.png"));
    Platform::Bitmap *held = nullptr;
    // The getter hands back the very bitmap that was set, compared here by pointer.
    ASSERT_EQ(op->GetScreenBitmap(&held), S_OK);
    EXPECT_EQ(held, screen.Get());

    // The flag alone picks which side Render draws: (35,35), the centre of the 10..60 box, turns
    // red with 1 and blue with 0.
    op->UseScreenBitmap(1);
    Render(op.Get());
    EXPECT_EQ(Pixel(35, 35), kRed);
    op->UseScreenBitmap(0);
    Render(op.Get());
    EXPECT_EQ(Pixel(35, 35), kBlue);
}

TEST_F(OperationRender, FreehandShowsItsSegmentsWhileDrawnAndItsPathOnceFinished)
{
    // The points trace a right angle from (20,50) to (100,50) and then down to (100,120). (60,90)
    // lies inside the triangle they enclose, and (100,130) lies 7 past the last point, beyond the
    // 3-pixel half-width.
    const auto op = MakeOperation(OperationKind::Freehand, canvas_.Get(), {{20, 50}, {100, 50}, {100, 120}}, 6);
    Render(op.Get());
    EXPECT_EQ(Pixel(60, 50), kBlue);
    EXPECT_EQ(Pixel(100, 90), kBlue);
    EXPECT_EQ(Pixel(60, 90), 0u) << "segments, not a filled shape";
    EXPECT_EQ(Pixel(100, 130), 0u);

    // After Finish the same pixels are checked, so the finished path must match the segments drawn
    // while the shape was still open.
    ASSERT_EQ(op->Finish(canvas_.Get()), S_OK);
    Render(op.Get());
    EXPECT_EQ(Pixel(60, 50), kBlue);
    EXPECT_EQ(Pixel(100, 90), kBlue);
    EXPECT_EQ(Pixel(60, 90), 0u) << "the finished path is stroked, not filled";
}

class TextBoxRender : public OperationRender {
protected:
    ComPtr<IDrawGeometryOperation> TextBox(const QString &text)
    {
        // Every text box here uses the box (20,20)-(180,120), width 1, and MakeOperation's
        // 18-point DejaVu Sans.
        auto op = MakeOperation(OperationKind::TextBox, canvas_.Get(), {{20, 20}, {180, 120}}, 1);
        op->SetText(text);
        op->SetSelected(0);
        return op;
    }
    // The copy is detached so that a later render into the same canvas cannot change an image that
    // a test still holds for comparison.
    QImage Rendered(IDrawGeometryOperation *op)
    {
        Render(op);
        QImage copy = canvas_->PixelsNow();
        copy.detach();
        return copy;
    }
};

TEST_F(TextBoxRender, TextIsDrawnInTheLineColourInsideTheInsetBox)
{
    // A long run of W's fills the box. Every non-transparent pixel must lie in x 22..175 and y
    // 22..115, which is the box 20..180 by 20..120 after the insets. Its red channel must be 0, as
    // in the blue line colour. ASSERT stops at the first stray pixel.
    const auto op = TextBox(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    const QImage pixels = Rendered(op.Get());
    int inked = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const QRgb p = pixels.pixel(x, y);
            if (qAlpha(p) == 0) continue;
            // Inset 2 at the top-left and 4 at the bottom-right (scale 1).
            ASSERT_TRUE(x >= 22 && x < 176 && y >= 22 && y < 116) << x << "," << y;
            EXPECT_EQ(qRed(p), 0);
            ++inked;
        }
    // Requiring over 100 inked pixels keeps the bounds check from passing on an empty render.
    EXPECT_GT(inked, 100);

    op->SetSelected(1);
    Render(op.Get());
    // Selected, an orange 0xFFA500 frame runs along the box edge at y=20, and a dark red handle
    // sits at the top midpoint, x=100.
    EXPECT_EQ(Pixel(60, 20), qRgb(0xFF, 0xA5, 0)) << "orange frame while selected";
    EXPECT_EQ(Pixel(100, 20), qRgb(0x8B, 0, 0)) << "and the handles";
}

TEST_F(TextBoxRender, BoxDrawnUpAndLeftInsetsFromItsOtherCorners)
{
    // The box is drawn from (180,120) up to (20,20), so the first point is the bottom-right
    // corner.
    auto op = MakeOperation(OperationKind::TextBox, canvas_.Get(), {{180, 120}, {20, 20}}, 1);
    op->SetText(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
    op->SetSelected(0);
    const QImage pixels = Rendered(op.Get());
    // The bounds start at the canvas size and at zero so that the first inked pixel sets all four.
    // With no ink, left stays at 200 and the check that it is at most 30 fails.
    int left = 200;
    int top = 150;
    int right = 0;
    int bottom = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if (qAlpha(pixels.pixel(x, y)) != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    // left = x1 + 4k, right = x0 - 2k, and the same for y, with k = 1.
    EXPECT_GE(left, 24);
    EXPECT_GE(top, 24);
    EXPECT_LT(right, 178);
    EXPECT_LT(bottom, 118);
    EXPECT_LE(left, 30) << "the text starts at the box's left";
    EXPECT_GT(right, 160) << "and fills it";
}

TEST_F(TextBoxRender, AppendCharTypesDeletesAndIgnoresControlKeys)
{
    // Each step is checked only through whole rendered images, compared against boxes given the
    // expected text directly.
    const auto typed = TextBox(QStringLiteral("ab"));
    typed->AppendChar(u'c', 2);      // abcc
    typed->AppendChar(9, 1);         // tab ignored
    typed->AppendChar(27, 1);        // escape ignored
    typed->AppendChar(8, 1);         // abc
    typed->AppendChar(u'W', 65537);  // repeat modulo 65536: abcW
    const QImage afterTyping = Rendered(typed.Get());
    EXPECT_EQ(afterTyping, Rendered(TextBox(QStringLiteral("abcW")).Get()));
    // This differs from "abcc", so the single backspace really removed one of the two c's.
    EXPECT_NE(afterTyping, Rendered(TextBox(QStringLiteral("abcc")).Get()));

    // Ten backspaces against four characters stop at empty text, which renders exactly like a box
    // with an empty string.
    typed->AppendChar(8, 10); // more backspaces than characters
    EXPECT_EQ(Rendered(typed.Get()), Rendered(TextBox(QString()).Get()));
}

} // namespace
