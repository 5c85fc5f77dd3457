// The editor drawn into a canvas: box background, selection highlight, caret and text.
#include "platform/graphics/graphics_factory.h"
#include "text_editor_test_support.h"

namespace Zivi::Testing {
namespace {

    class TextEditorDraw : public EditorFixture {
    protected:
        // Each call builds a new 500 by 300 canvas cleared to white, wraps it in a text render
        // target for the editor, and returns the bitmap's image after the editor has drawn.
        QImage Drawn()
        {
            ComPtr<Platform::GraphicsFactory> graphics;
            EXPECT_EQ(Platform::GetGraphicsFactory(&graphics), S_OK);
            ComPtr<Platform::RenderTarget> canvas;
            EXPECT_EQ(graphics->CreateOffscreenRenderTarget({ 500, 300 }, &canvas), S_OK);
            ComPtr<TextRenderTarget> target;
            EXPECT_EQ(CreateTextRenderTarget(canvas.Get(), &target), S_OK);
            editor->SetTextRenderTarget(target.Get());
            canvas->BeginDraw();
            canvas->Clear({ 1, 1, 1, 1 });
            EXPECT_EQ(editor->Draw(), S_OK);
            EXPECT_EQ(canvas->EndDraw(), S_OK);
            ComPtr<Platform::Bitmap> bitmap;
            canvas->GetBitmap(&bitmap);
            return bitmap->Image();
        }
        // QRect's right() and bottom() are inclusive (left + width - 1), so the loops use <= to
        // cover exactly width by height pixels.
        static int Count(
            const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test)
        {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += test(image.pixel(x, y)) ? 1 : 0;
            return count;
        }
    };

    TEST_F(TextEditorDraw, SelectionIsHighlightedAndTextDrawnInItsColour)
    {
        Type(u"MMMM");
        // Placing the caret at 0 and then extending to 2 selects the first two M's.
        editor->SetSelection(kMoveAbsoluteLeading, 0, false);
        editor->SetSelection(kMoveAbsoluteLeading, 2, true);
        const QImage image = Drawn();
        // The box spans x 10..409 and y 20..219. Selection pixels are those within 6 of 0x87,
        // 0xCE, 0xFA in every channel, which allows for blended edges.
        const QRect box(10, 20, 400, 200);
        auto isSelection = [](QRgb c) {
            return qAbs(qRed(c) - 0x87) < 6 && qAbs(qGreen(c) - 0xCE) < 6
                && qAbs(qBlue(c) - 0xFA) < 6;
        };
        auto isDark = [](QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; };
        EXPECT_GT(Count(image, box, isSelection), 100);
        EXPECT_GT(Count(image, box, isDark), 50);
        // Nothing outside the box.
        EXPECT_EQ(Count(image, QRect(420, 0, 80, 300), isDark), 0);
        EXPECT_EQ(Count(image, QRect(0, 230, 500, 70), isSelection), 0);
    }

    TEST_F(TextEditorDraw, CaretIsVisibleAtTheCaretRectangle)
    {
        Type(u"ab");
        Key(VK_RETURN);
        Type(u"cd");
        const Platform::RectF caret = editor->CaretRect();
        EXPECT_GT(caret.top, 20.0f); // on the second line
        EXPECT_GT(caret.bottom - caret.top, 10.0f);
        const QImage image = Drawn();
        // The caret centre is sampled, with alpha masked off, so the pixel must be black on the
        // white clear.
        const int x = static_cast<int>(std::floor((caret.left + caret.right) / 2));
        const int y = static_cast<int>((caret.top + caret.bottom) / 2);
        EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, 0u);
    }

    TEST_F(TextEditorDraw, RangeWithoutEffectIsNotDrawn)
    {
        ComPtr<Platform::RenderTarget> none;
        ComPtr<TextRenderTarget> target;
        // A null canvas is refused with E_INVALIDARG. Once a real 10 by 10 canvas exists, creation
        // succeeds.
        EXPECT_EQ(CreateTextRenderTarget(none.Get(), &target), E_INVALIDARG);
        ComPtr<Platform::GraphicsFactory> graphics;
        Platform::GetGraphicsFactory(&graphics);
        graphics->CreateOffscreenRenderTarget({ 10, 10 }, &none);
        ASSERT_EQ(CreateTextRenderTarget(none.Get(), &target), S_OK);
        // Filling with a null effect returns E_FAIL, so a range without an effect is reported as
        // not drawn.
        EXPECT_EQ(target->FillRectangle({ 0, 0, 5, 5 }, nullptr), E_FAIL);
    }

} // namespace
} // namespace Zivi::Testing
