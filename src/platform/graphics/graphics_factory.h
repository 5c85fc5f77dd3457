// The process-wide drawing factory: geometries, stroke styles, the desktop DPI and the render
// targets that are not made from another target.
#pragma once

#include "platform/graphics/geometry.h"
#include "platform/graphics/graphics_types.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/stroke_style.h"
#include "base/com_ptr.h"

namespace Platform {

class ImagingBitmap;
class PresentSurface;

class GraphicsFactory : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("0B8F3D56-4A2E-4C7B-9D1F-5E3A7C9B2D0B");
    using Interfaces = InterfaceList<GraphicsFactory>;

    HRESULT CreateRectangleGeometry(const RectF &rect, ComPtr<Geometry> *out);
    HRESULT CreateEllipseGeometry(const Ellipse &ellipse, ComPtr<Geometry> *out);
    HRESULT CreatePathGeometry(ComPtr<Geometry> *out);
    // dashes (in stroke widths) are read for DashStyle::Custom only.
    HRESULT CreateStrokeStyle(const StrokeStyleProperties &properties, const float *dashes,
                              std::size_t dashCount, ComPtr<StrokeStyle> *out);

    // 96 times the primary screen's device pixel ratio; 96 without a screen.
    void GetDesktopDpi(float *dpiX, float *dpiY);

    // A window target: a back buffer of pixelSize (the surface's size when zero) at the
    // desktop DPI, shown through surface at every EndDraw. The surface must outlive it.
    HRESULT CreateWindowRenderTarget(PresentSurface *surface, SizeU pixelSize, ComPtr<RenderTarget> *out);
    // A target that draws into the imaging bitmap's own pixels, at 96 DPI.
    HRESULT CreateImagingBitmapRenderTarget(ImagingBitmap *bitmap, ComPtr<RenderTarget> *out);
    // An offscreen target of its own, at 96 DPI.
    HRESULT CreateOffscreenRenderTarget(SizeU pixelSize, ComPtr<RenderTarget> *out);
};

// The single factory, made on first use; each call hands out a new reference.
HRESULT GetGraphicsFactory(ComPtr<GraphicsFactory> *out);

} // namespace Platform
