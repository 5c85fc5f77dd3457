// A device bitmap: 32-bit premultiplied BGRA pixels with a DPI, drawn by render targets. The
// bitmap of an offscreen target shares that target's pixels and shows what it draws.
#pragma once

#include <QImage>
#include <memory>

#include "platform/graphics/graphics_types.h"
#include "base/shared_object.h"

namespace Platform {

class RenderTarget;

class Bitmap : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("6C4B1E8F-2D7A-4F3C-B9E5-1A8D3F6C2B67");
    using Interfaces = InterfaceList<Bitmap>;

    // pixels is Format_ARGB32_Premultiplied.
    Bitmap(std::shared_ptr<QImage> pixels, float dpiX, float dpiY)
        : pixels_(std::move(pixels)), dpiX_(dpiX), dpiY_(dpiY)
    {
    }

    SizeU GetPixelSize() const;
    // In device-independent pixels: pixel size × 96 / DPI.
    SizeF GetSize() const;
    void GetDpi(float *dpiX, float *dpiY) const;

    // Copies a rectangle (whole source when null) to destPoint ((0, 0) when null). Parts that
    // fall outside either bitmap are not copied; E_INVALIDARG for an empty or inverted rectangle.
    HRESULT CopyFromBitmap(const PointU *destPoint, Bitmap *source, const RectU *sourceRect);
    HRESULT CopyFromRenderTarget(const PointU *destPoint, RenderTarget *source, const RectU *sourceRect);
    // Rows of premultiplied BGRA; a negative pitch walks up from data (bottom-up rows).
    HRESULT CopyFromMemory(const RectU *destRect, const void *data, std::int32_t pitch);

    // The pixels as they are now (shares storage until either side is painted).
    QImage Image() const { return *pixels_; }

private:
    HRESULT CopyFromImage(const PointU *destPoint, const QImage &source, const RectU *sourceRect);

    std::shared_ptr<QImage> pixels_;
    const float dpiX_;
    const float dpiY_;
};

} // namespace Platform
