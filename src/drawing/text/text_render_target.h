// Draws text layouts and rectangles for the text editor into a render target (the draw
// device's canvas). Ranges of a layout take the colour of their DrawingEffect; a range
// without one is not drawn.
#pragma once

#include "drawing/text/drawing_effect.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/text_layout.h"

namespace Zivi {

class TextRenderTarget : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("C7D15E92-3A48-4B6F-8E21-5F9A0D3C7B14");
    using Interfaces = InterfaceList<TextRenderTarget>;

    explicit TextRenderTarget(Platform::RenderTarget *target)
        : target_(target)
    {
    }

    Platform::RenderTarget *Target() const { return target_.Get(); }

    void BeginDraw();
    HRESULT EndDraw();
    void Clear(const Platform::ColorF &color);
    void SetTransform(const Platform::Matrix3x2 &transform);
    Platform::Matrix3x2 GetTransform() const;
    void SetAntialiasing(bool on);
    void PushAxisAlignedClip(const Platform::RectF &clip);
    void PopAxisAlignedClip();
    HRESULT DrawTextLayout(Platform::TextLayout *layout, Platform::Point2F origin);
    HRESULT FillRectangle(const Platform::RectF &rect, DrawingEffect *effect);
    // Stretches the source rectangle of the bitmap over the destination; empty rectangles
    // draw nothing.
    void DrawImage(
        Platform::Bitmap *image, const Platform::RectF &source, const Platform::RectF &destination);

private:
    HRESULT Brush(const Platform::ColorF &color);

    ComPtr<Platform::RenderTarget> target_;
    ComPtr<Platform::SolidColorBrush> brush_; // one brush, recoloured per effect
};

HRESULT CreateTextRenderTarget(Platform::RenderTarget *target, ComPtr<TextRenderTarget> *out);

} // namespace Zivi
