// Text formats and layouts: lines and breaks, hit tests, per-range formats and drawing clipped
// to the box.
#include <gtest/gtest.h>

#include "gui_test_environment.h"
#include "platform/graphics/graphics_factory.h"
#include "platform/graphics/text_factory.h"

namespace {

using namespace Platform;

// Each test gets the text factory and a normal DejaVu Sans format at size 20. Layout builds a
// layout in that format, by default in a 400 × 200 box.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetTextFactory(&factory_), S_OK);
        ASSERT_EQ(factory_->CreateTextFormat(QStringLiteral("DejaVu Sans"), kFontWeightNormal,
                                             FontStyle::Normal, kFontStretchNormal, 20,
                                             QStringLiteral("en-us"), &format_),
                  S_OK);
    }
    ComPtr<TextLayout> Layout(const QString &text, float width = 400, float height = 200)
    {
        ComPtr<TextLayout> layout;
        // This is EXPECT rather than ASSERT because gtest's ASSERT needs a void function. On
        // failure the returned pointer is empty.
        EXPECT_EQ(factory_->CreateTextLayout(text, format_.Get(), width, height, &layout), S_OK);
        return layout;
    }

    ComPtr<TextFactory> factory_;
    ComPtr<TextFormat> format_;
};

TEST_F(TextLayoutTest, FormatRejectsUnusableDescriptions)
{
    ComPtr<TextFormat> format;
    // Each call breaks one field of an otherwise usable description (weight 400, stretch 5,
    // positive size): weight 1000, size 0 and stretch 10 are each refused.
    EXPECT_EQ(factory_->CreateTextFormat(QStringLiteral("Sans"), 1000, FontStyle::Normal, 5, 20, QString(), &format), E_INVALIDARG);
    EXPECT_EQ(factory_->CreateTextFormat(QStringLiteral("Sans"), 400, FontStyle::Normal, 5, 0, QString(), &format), E_INVALIDARG);
    EXPECT_EQ(factory_->CreateTextFormat(QStringLiteral("Sans"), 400, FontStyle::Normal, 10, 12, QString(), &format), E_INVALIDARG);
}

TEST_F(TextLayoutTest, CrLfIsOneLineBreakThatEndsItsLine)
{
    // Line lengths include the newline characters. "ab\r\n" is 4 with a newline length of 2,
    // "cd\n" is 3 with 1, and "ef" is 2 with none.
    const ComPtr<TextLayout> layout = Layout(QStringLiteral("ab\r\ncd\nef"));
    std::vector<LineMetrics> lines;
    ASSERT_EQ(layout->GetLineMetrics(&lines), S_OK);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].length, 4u);
    EXPECT_EQ(lines[0].newlineLength, 2u);
    EXPECT_EQ(lines[1].length, 3u);
    EXPECT_EQ(lines[1].newlineLength, 1u);
    EXPECT_EQ(lines[2].length, 2u);
    TextMetrics metrics;
    ASSERT_EQ(layout->GetMetrics(&metrics), S_OK);
    EXPECT_EQ(metrics.lineCount, 3u);
    // All three lines have the same font, so the total height is about three line heights.
    EXPECT_NEAR(metrics.height, lines[0].height * 3, 1.0);
    // DejaVu Sans spaces its lines 1.164 times its size: the size is in pixels.
    EXPECT_NEAR(lines[0].height, 20 * 1.164, 1.0);

    std::vector<ClusterMetrics> clusters;
    ASSERT_EQ(layout->GetClusterMetrics(&clusters), S_OK);
    ASSERT_EQ(clusters.size(), 8u) << "a b CRLF c d LF e f: CR LF is one cluster";
    EXPECT_TRUE(clusters[2].isNewline);
    EXPECT_EQ(clusters[2].length, 2u);
}

TEST_F(TextLayoutTest, HitTestsMapPointsAndPositionsBothWays)
{
    const ComPtr<TextLayout> layout = Layout(QStringLiteral("hello\r\nworld"));
    float x = 0;
    float y = 0;
    HitTestMetrics metrics;
    // Position 8 counts "hello" as 0 to 4, CR as 5, LF as 6 and 'w' as 7, so it is the 'o'.
    ASSERT_EQ(layout->HitTestTextPosition(8, false, &x, &y, &metrics), S_OK); // 'o' of world
    EXPECT_GT(y, 0) << "second line";
    bool trailing = true;
    bool inside = false;
    // A point 1 unit right of the character's left edge and 2 below its top falls in its left
    // half.
    ASSERT_EQ(layout->HitTestPoint(x + 1, y + 2, &trailing, &inside, &metrics), S_OK);
    EXPECT_EQ(metrics.textPosition, 8u);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(trailing) << "left half of the character";
    // width - 1 from the left edge falls in the right half, so trailing becomes true.
    ASSERT_EQ(layout->HitTestPoint(x + metrics.width - 1, y + 2, &trailing, &inside, &metrics), S_OK);
    EXPECT_TRUE(trailing);

    // x 390 lies well past "hello" but inside the 400-wide box, on the first line.
    ASSERT_EQ(layout->HitTestPoint(390, 2, &trailing, &inside, &metrics), S_OK);
    EXPECT_FALSE(inside) << "beyond the end of the first line";

    std::vector<HitTestMetrics> ranges;
    // Positions 3 to 8 span "lo", the CR LF and "wo", crossing the break. The origin (10, 20)
    // offsets every rectangle.
    ASSERT_EQ(layout->HitTestTextRange(3, 6, 10, 20, &ranges), S_OK);
    ASSERT_EQ(ranges.size(), 2u) << "one rectangle per line";
    EXPECT_GE(ranges[0].left, 10);
    EXPECT_GT(ranges[1].top, ranges[0].top);
}

TEST_F(TextLayoutTest, WrapsAtTheMaximumWidth)
{
    const ComPtr<TextLayout> layout = Layout(QStringLiteral("one two three four five six"), 80);
    TextMetrics metrics;
    ASSERT_EQ(layout->GetMetrics(&metrics), S_OK);
    EXPECT_GT(metrics.lineCount, 2u);
    EXPECT_LE(metrics.width, 80.5f);
    ASSERT_EQ(layout->SetMaxWidth(1000), S_OK);
    ASSERT_EQ(layout->GetMetrics(&metrics), S_OK);
    EXPECT_EQ(metrics.lineCount, 1u);
}

TEST_F(TextLayoutTest, RangeFormatsAreReadBack)
{
    const ComPtr<TextLayout> layout = Layout(QStringLiteral("abcdef"));
    // Bold covers positions 2 and 3. The underline starts at 3 and its length runs past the
    // six-character text.
    ASSERT_EQ(layout->SetFontWeight(kFontWeightBold, {2, 2}), S_OK);
    ASSERT_EQ(layout->SetUnderline(true, {3, 10}), S_OK);
    FontDescription font;
    ASSERT_EQ(layout->GetFormatAt(1, &font, nullptr), S_OK);
    EXPECT_EQ(font.weight, kFontWeightNormal);
    ASSERT_EQ(layout->GetFormatAt(3, &font, nullptr), S_OK);
    EXPECT_EQ(font.weight, kFontWeightBold);
    EXPECT_TRUE(font.underline);
    // Position 100 reads position 5's format: underlined, because the underline runs from 3, but
    // normal weight, because bold stops after 3.
    ASSERT_EQ(layout->GetFormatAt(100, &font, nullptr), S_OK) << "past the end reads the last";
    EXPECT_TRUE(font.underline);
    EXPECT_EQ(font.weight, kFontWeightNormal);
}

TEST_F(TextLayoutTest, DrawTextPaintsInTheBrushColourAndStaysInTheBox)
{
    ComPtr<GraphicsFactory> graphics;
    ASSERT_EQ(GetGraphicsFactory(&graphics), S_OK);
    ComPtr<RenderTarget> target;
    ASSERT_EQ(graphics->CreateOffscreenRenderTarget({200, 100}, &target), S_OK);
    ComPtr<SolidColorBrush> red;
    ASSERT_EQ(target->CreateSolidColorBrush(ColorF::FromRgb(0xFF0000), &red), S_OK);
    target->BeginDraw();
    // Twenty W's with no break point overflow the 50-pixel-wide box; the Clip option must keep all
    // ink within x 10 to 60 and y 10 to 40.
    target->DrawText(QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), format_.Get(), {10, 10, 60, 40}, red.Get(),
                     DrawTextOptions::Clip);
    ASSERT_EQ(target->EndDraw(), S_OK);

    const QImage pixels = target->PixelsNow();
    int inked = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const QRgb p = pixels.pixel(x, y);
            // Fully transparent pixels are background the text never touched.
            if (qAlpha(p) == 0) continue;
            ASSERT_TRUE(x >= 10 && x < 60 && y >= 10 && y < 40) << "ink outside the box at " << x << "," << y;
            // Red ink carries no green, so any green would mean the wrong brush or blending.
            EXPECT_EQ(qGreen(p), 0);
            ++inked;
        }
    // More than 50 inked pixels shows that text was drawn at all, not just kept inside the box.
    EXPECT_GT(inked, 50);
}

} // namespace

namespace {

using namespace Platform;

TEST_F(TextLayoutTest, RangesDrawInTheColourOfTheirEffect)
{
    ComPtr<GraphicsFactory> graphics;
    ASSERT_EQ(GetGraphicsFactory(&graphics), S_OK);
    ComPtr<RenderTarget> target;
    ASSERT_EQ(graphics->CreateOffscreenRenderTarget({300, 60}, &target), S_OK);
    ComPtr<SolidColorBrush> black;
    ComPtr<SolidColorBrush> green;
    ASSERT_EQ(target->CreateSolidColorBrush(ColorF {0, 0, 0, 1}, &black), S_OK);
    ASSERT_EQ(target->CreateSolidColorBrush(ColorF::FromRgb(0x00FF00), &green), S_OK);

    // "MMMMMMMMMM": the second half takes the green brush as its effect, the first half the
    // default brush.
    const ComPtr<TextLayout> layout = Layout(QStringLiteral("MMMMMMMMMM"), 300, 60);
    // The range {5, 5} is positions 5 to 9, the second half of the text.
    ASSERT_EQ(layout->SetDrawingEffect(green.Get(), {5, 5}), S_OK);
    float split = 0;
    float y = 0;
    HitTestMetrics metrics;
    // The x of position 5 is the boundary between the black and green halves.
    ASSERT_EQ(layout->HitTestTextPosition(5, false, &split, &y, &metrics), S_OK);

    target->BeginDraw();
    // Black is the default brush, used for ranges without a drawing effect.
    target->DrawTextLayout({0, 0}, layout.Get(), black.Get());
    ASSERT_EQ(target->EndDraw(), S_OK);
    const QImage pixels = target->PixelsNow();
    int blackInk = 0;
    int greenInk = 0;
    for (int py = 0; py < 60; ++py)
        for (int px = 0; px < 300; ++px) {
            const QRgb p = pixels.pixel(px, py);
            // Only mostly opaque pixels are judged, so faint antialiased edges don't count as ink.
            if (qAlpha(p) < 200) continue;
            // A one-unit margin on each side of the split skips glyph edges that straddle it.
            if (px < split - 1) {
                EXPECT_LT(qGreen(p), 40) << px << "," << py;
                ++blackInk;
            } else if (px > split + 1) {
                // Premultiplied: pure green has its green channel equal to its alpha.
                EXPECT_GE(qGreen(p), qAlpha(p) - 2) << px << "," << py;
                EXPECT_LT(qRed(p), 40) << px << "," << py;
                ++greenInk;
            }
        }
    EXPECT_GT(blackInk, 20);
    EXPECT_GT(greenInk, 20);
}

} // namespace
