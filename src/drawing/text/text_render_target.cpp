/*
 * Draws the editor's rectangles, text and images onto a platform render target. One solid brush is
 * created on first use and recoloured before each fill or text draw, so each draw colours it from
 * a DrawingEffect, or transparent for text. Text colour per range comes from a callback that reads
 * each range's effect.
 */
#include "drawing/text/text_render_target.h"

#include <new>

#include "platform/graphics/solid_color_brush.h"

namespace Zivi {

namespace {
    bool IsEmpty(const Platform::RectF &r)
    {
        // Negated comparisons also treat rectangles with NaN edges as empty.
        return !(r.right > r.left) || !(r.bottom > r.top);
    }
} // namespace

// A null out gives E_POINTER, a null target E_INVALIDARG and a failed allocation E_OUTOFMEMORY.
HRESULT CreateTextRenderTarget(Platform::RenderTarget *target, ComPtr<TextRenderTarget> *out)
{
    if (!out) return E_POINTER;
    if (!target) return E_INVALIDARG;
    *out = ComPtr<TextRenderTarget>(new (std::nothrow) SharedObject<TextRenderTarget>(target));
    return *out ? S_OK : E_OUTOFMEMORY;
}

void TextRenderTarget::BeginDraw()
{
    target_->BeginDraw();
}
HRESULT TextRenderTarget::EndDraw()
{
    return target_->EndDraw();
}
void TextRenderTarget::Clear(const Platform::ColorF &color)
{
    target_->Clear(color);
}
void TextRenderTarget::SetTransform(const Platform::Matrix3x2 &transform)
{
    target_->SetTransform(transform);
}
Platform::Matrix3x2 TextRenderTarget::GetTransform() const
{
    return target_->GetTransform();
}

void TextRenderTarget::SetAntialiasing(bool on)
{
    target_->SetAntialiasMode(
        on ? Platform::AntialiasMode::PerPrimitive : Platform::AntialiasMode::Aliased);
}

void TextRenderTarget::PushAxisAlignedClip(const Platform::RectF &clip)
{
    target_->PushAxisAlignedClip(clip, target_->GetAntialiasMode());
}

void TextRenderTarget::PopAxisAlignedClip()
{
    target_->PopAxisAlignedClip();
}

// Creates the brush once, then only changes its colour; the creation colour is overwritten
// straight away.
HRESULT TextRenderTarget::Brush(const Platform::ColorF &color)
{
    if (!brush_) {
        const HRESULT hr = target_->CreateSolidColorBrush({ 1, 1, 1, 1 }, &brush_);
        if (FAILED(hr)) return hr;
    }
    brush_->SetColor(color);
    return S_OK;
}

HRESULT TextRenderTarget::DrawTextLayout(Platform::TextLayout *layout, Platform::Point2F origin)
{
    if (!layout) return E_INVALIDARG;
    // Transparent default, so ranges whose effect the callback rejects draw nothing.
    const HRESULT hr = Brush({ 0, 0, 0, 0 });
    if (FAILED(hr)) return hr;
    // A range without an effect keeps the transparent default brush: it is not drawn.
    target_->DrawTextLayout(origin, layout, brush_.Get(), Platform::DrawTextOptions::None,
        [](IUnknown *effect, Platform::ColorF *color) {
            ComPtr<DrawingEffect> drawing;
            // A null effect or one that is not a DrawingEffect returns false, leaving the default
            // brush colour.
            if (!effect || FAILED(effect->QueryInterface(DrawingEffect::kIid, drawing.PutVoid())))
                return false;
            *color = drawing->GetColorF();
            return true;
        });
    return S_OK;
}

HRESULT TextRenderTarget::FillRectangle(const Platform::RectF &rect, DrawingEffect *effect)
{
    // A null effect draws nothing and gives E_FAIL.
    if (!effect) return E_FAIL;
    const HRESULT hr = Brush(effect->GetColorF());
    if (FAILED(hr)) return hr;
    target_->FillRectangle(rect, brush_.Get());
    return S_OK;
}

void TextRenderTarget::DrawImage(
    Platform::Bitmap *image, const Platform::RectF &source, const Platform::RectF &destination)
{
    // A null image or a source or destination with no area is skipped without drawing.
    if (!image || IsEmpty(source) || IsEmpty(destination)) return;
    target_->DrawBitmap(image, &destination, 1.0f, Platform::BitmapInterpolation::Linear, &source);
}

} // namespace Zivi
