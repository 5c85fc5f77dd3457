/*
 * Creation entry points of the drawing layer: geometry calls go straight to Geometry, and each
 * render target is built over a shared premultiplied pixel buffer. Window and offscreen targets
 * get a buffer of their own, while imaging targets use the imaging bitmap's buffer. Target
 * creators clear *out before checking their arguments, so a failed call leaves no stale target
 * behind.
 */
#include "platform/graphics/graphics_factory.h"

#include "platform/window/screen.h"


#include "platform/graphics/graphics_status.h"
#include "platform/graphics/imaging_bitmap.h"
#include "platform/graphics/present_surface.h"

namespace Platform {

HRESULT GraphicsFactory::CreateRectangleGeometry(const RectF &rect, ComPtr<Geometry> *out)
{
    return Geometry::CreateRectangle(rect, out);
}

HRESULT GraphicsFactory::CreateEllipseGeometry(const Ellipse &ellipse, ComPtr<Geometry> *out)
{
    return Geometry::CreateEllipse(ellipse, out);
}

HRESULT GraphicsFactory::CreatePathGeometry(ComPtr<Geometry> *out) { return Geometry::CreatePath(out); }

HRESULT GraphicsFactory::CreateStrokeStyle(const StrokeStyleProperties &properties,
                                           const float *dashes, std::size_t dashCount,
                                           ComPtr<StrokeStyle> *out)
{
    if (!out) return E_POINTER;
    std::vector<float> pattern;
    // Only a custom style copies the dashes, and it then needs at least one; other styles get an
    // empty pattern and ignore the pointer.
    if (properties.dashStyle == DashStyle::Custom) {
        if (!dashes || dashCount == 0) return E_INVALIDARG;
        pattern.assign(dashes, dashes + dashCount);
    }
    *out = ComPtr<StrokeStyle>(new (std::nothrow) SharedObject<StrokeStyle>(properties, std::move(pattern)));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Forwards to the free Platform::GetDesktopDpi; the qualified name is needed because an
// unqualified call would find this member again.
void GraphicsFactory::GetDesktopDpi(float *dpiX, float *dpiY)
{
    // One desktop DPI for drawing and for pointer positions: 96 per device pixel ratio.
    Platform::GetDesktopDpi(dpiX, dpiY);
}

HRESULT GraphicsFactory::CreateWindowRenderTarget(PresentSurface *surface, SizeU pixelSize,
                                                  ComPtr<RenderTarget> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!surface) return E_INVALIDARG;
    // The surface's size is used only when both sides are 0; a negative surface size becomes 0.
    if (pixelSize.width == 0 && pixelSize.height == 0) {
        const QSize size = surface->PixelSize();
        pixelSize = {static_cast<std::uint32_t>(std::max(size.width(), 0)),
                     static_cast<std::uint32_t>(std::max(size.height(), 0))};
    }
    auto pixels = std::make_shared<QImage>(static_cast<int>(pixelSize.width), static_cast<int>(pixelSize.height),
                                           QImage::Format_ARGB32_Premultiplied);
    // A zero width or height gives a null image that is still accepted; only a failed allocation
    // of a nonempty size is an error.
    if (pixels->isNull() && pixelSize.width && pixelSize.height) return E_OUTOFMEMORY;
    pixels->fill(Qt::transparent);
    float dpiX = 96;
    float dpiY = 96;
    GetDesktopDpi(&dpiX, &dpiY);
    *out = ComPtr<RenderTarget>(new (std::nothrow) SharedObject<RenderTarget>(
        RenderTarget::Kind::Window, std::move(pixels), dpiX, dpiY, surface));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT GraphicsFactory::CreateImagingBitmapRenderTarget(ImagingBitmap *bitmap, ComPtr<RenderTarget> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // The target shares the bitmap's pixel buffer, so what it draws is what CopyPixels and
    // WriteBitmapToFile later read.
    if (!bitmap) return E_INVALIDARG;
    *out = ComPtr<RenderTarget>(new (std::nothrow) SharedObject<RenderTarget>(
        RenderTarget::Kind::Imaging, bitmap->Pixels(), 96.0f, 96.0f, nullptr));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT GraphicsFactory::CreateOffscreenRenderTarget(SizeU pixelSize, ComPtr<RenderTarget> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    auto pixels = std::make_shared<QImage>(static_cast<int>(pixelSize.width), static_cast<int>(pixelSize.height),
                                           QImage::Format_ARGB32_Premultiplied);
    if (pixels->isNull() && pixelSize.width && pixelSize.height) return E_OUTOFMEMORY;
    pixels->fill(Qt::transparent);
    *out = ComPtr<RenderTarget>(new (std::nothrow) SharedObject<RenderTarget>(
        RenderTarget::Kind::Offscreen, std::move(pixels), 96.0f, 96.0f, nullptr));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT GetGraphicsFactory(ComPtr<GraphicsFactory> *out)
{
    // Plain new here, so a failed allocation throws instead of leaving a null factory.
    if (!out) return E_POINTER;
    // Made once, thread-safely, and kept until the process ends.
    static const ComPtr<GraphicsFactory> factory(new SharedObject<GraphicsFactory>());
    *out = factory;
    return S_OK;
}

} // namespace Platform
