/*
 * Draws a colour-picking button that reuses `Button`'s state, hover border and mouse handling but
 * replaces its picture with a swatch. `CreateDeviceResources` extends the base version: it
 * rebuilds the swatch brush and two triangles that split the inset rectangle along its diagonal,
 * and it creates the black, white and frame brushes once. `DrawClientArea` replaces the base
 * drawing, so no icon is shown. It paints the black and white triangles, a frame 3 DIPs outside
 * them, and the swatch over the same rectangle, so the halves show only through a translucent
 * swatch.
 */
#include "ui/widgets/color_button.h"

#include "platform/graphics/graphics_factory.h"
#include "shell/framework/screen_scale.h"
#include "ui/widgets/widget_surface.h"

namespace Zivi {

using namespace Platform;

namespace {
    constexpr const char *kUnit = "ColorButton";

    HRESULT MakeTriangle(
        GraphicsFactory *factory, Point2F a, Point2F b, Point2F c, ComPtr<Geometry> *out)
    {
        // Builds a closed, filled figure from a through b to c; the first failing step's result is
        // returned.
        HRESULT hr = factory->CreatePathGeometry(out);
        ComPtr<GeometrySink> sink;
        if (SUCCEEDED(hr)) hr = (*out)->Open(&sink);
        if (FAILED(hr)) return hr;
        sink->SetFillMode(FillMode::Winding);
        sink->BeginFigure(a, FigureBegin::Filled);
        const Point2F rest[] = { b, c };
        sink->AddLines(rest, 2);
        sink->EndFigure(FigureEnd::Closed);
        return sink->Close();
    }
} // namespace

ColorButton::ColorButton()
{
    // The insets become the swatch margins, so that `SetCaption`'s offsets also move the swatch.
    insetX_ = insetY_ = 6.0f / WindowApiHelpers::ScreenScaleFactor();
}

HRESULT ColorButton::CreateDeviceResources()
{
    std::lock_guard guard(lock_);
    // The base version supplies the target, the border and text brushes and the icon load.
    HRESULT hr = Button::CreateDeviceResources();
    if (FAILED(hr)) return hr;
    // Recreated on every call, so a colour from `SetSwatchColor` shows on its redraw.
    hr = renderTarget_->CreateSolidColorBrush(swatchColor_, &swatchBrush_);
    ComPtr<GraphicsFactory> factory;
    if (SUCCEEDED(hr)) hr = renderTarget_->GetFactory(&factory);
    const SizeF size = renderTarget_->GetSize();
    const float w = size.width, h = size.height, mx = insetX_, my = insetY_;
    blackTriangle_ = nullptr;
    // Both triangles are rebuilt from the current size on each call; in a 40 by 40 target with
    // inset 6 the black one is (6,6), (34,6), (6,34) and the white one is (34,6), (34,34), (6,34).
    whiteTriangle_ = nullptr;
    if (SUCCEEDED(hr))
        hr = MakeTriangle(
            factory.Get(), { mx, my }, { w - mx, my }, { mx, h - my }, &blackTriangle_);
    if (SUCCEEDED(hr))
        hr = MakeTriangle(
            factory.Get(), { w - mx, my }, { w - mx, h - my }, { mx, h - my }, &whiteTriangle_);
    // Fixed-colour brushes are made only when missing and are kept across calls.
    if (SUCCEEDED(hr) && !blackBrush_)
        hr = renderTarget_->CreateSolidColorBrush(ColorF::FromRgb(0x000000), &blackBrush_);
    if (SUCCEEDED(hr) && !whiteBrush_)
        hr = renderTarget_->CreateSolidColorBrush(ColorF::FromRgb(0xFFFFFF), &whiteBrush_);
    if (SUCCEEDED(hr) && !frameBrush_)
        hr = renderTarget_->CreateSolidColorBrush(frameColor_, &frameBrush_);
    return hr;
}

HRESULT ColorButton::DrawClientArea()
{
    if (!ready_.IsSet()) return S_OK;
    std::lock_guard guard(lock_);
    HRESULT hr = CreateDeviceResources();
    if (FAILED(hr)) return hr;
    const SizeF size = renderTarget_->GetSize();
    const float w = size.width, h = size.height, mx = insetX_, my = insetY_;
    renderTarget_->BeginDraw();
    renderTarget_->Clear(currentColor_);
    if (m_borderBrush && hover_)
        renderTarget_->DrawRectangle(RectF { 0, 0, w, h }, m_borderBrush.Get(), 1.0f);
    renderTarget_->FillGeometry(blackTriangle_.Get(), blackBrush_.Get());
    renderTarget_->FillGeometry(whiteTriangle_.Get(), whiteBrush_.Get());
    renderTarget_->DrawRectangle(
        RectF { mx - 3, my - 3, w - mx + 3, h - my + 3 }, frameBrush_.Get(), 1.0f);
    renderTarget_->FillRectangle(RectF { mx, my, w - mx, h - my }, swatchBrush_.Get());
    return FinishWidgetDraw(&renderTarget_, WindowObject().Get(), kUnit, __LINE__, __LINE__);
}

} // namespace Zivi
