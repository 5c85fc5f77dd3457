/*
 * Implements the bitmap's size queries and its copy operations over a shared QImage. Copies from
 * another bitmap or from a render target take that source's current pixels as a QImage and go
 * through one painter-based copy. CopyFromMemory writes raw rows straight into the image. Every
 * write lands in the shared image, so any other holder of that image sees it.
 */
#include "platform/graphics/bitmap.h"

#include <QPainter>
#include <cstring>

#include "platform/graphics/graphics_status.h"
#include "platform/graphics/render_target.h"

namespace Platform {

SizeU Bitmap::GetPixelSize() const
{
    return {static_cast<std::uint32_t>(pixels_->width()), static_cast<std::uint32_t>(pixels_->height())};
}

SizeF Bitmap::GetSize() const
{
    const SizeU pixels = GetPixelSize();
    // 192 pixels at 144 DPI give 192 × 96 / 144 = 128 device-independent pixels.
    return {pixels.width * 96.0f / dpiX_, pixels.height * 96.0f / dpiY_};
}

void Bitmap::GetDpi(float *dpiX, float *dpiY) const
{
    if (dpiX) *dpiX = dpiX_;
    if (dpiY) *dpiY = dpiY_;
}

HRESULT Bitmap::CopyFromImage(const PointU *destPoint, const QImage &source, const RectU *sourceRect)
{
    QRect from = source.rect();
    if (sourceRect) {
        // Right and bottom are exclusive, so a rectangle with equal or crossed edges is rejected.
        if (sourceRect->right <= sourceRect->left || sourceRect->bottom <= sourceRect->top)
            return E_INVALIDARG;
        // QRect takes inclusive corners, hence the minus one: left 10, top 5, right 30, bottom 25
        // becomes a 20 by 20 rectangle at (10, 5).
        from = QRect(QPoint(static_cast<int>(sourceRect->left), static_cast<int>(sourceRect->top)),
                     QPoint(static_cast<int>(sourceRect->right) - 1, static_cast<int>(sourceRect->bottom) - 1));
    }
    const QPoint to = destPoint ? QPoint(static_cast<int>(destPoint->x), static_cast<int>(destPoint->y))
                                : QPoint(0, 0);
    // A copy replaces the pixels, alpha included.
    QPainter painter(pixels_.get());
    // Source mode overwrites destination pixels instead of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The source is converted to the bitmap's premultiplied format first. The painter clips to the
    // bitmap, and drawImage takes only the part of the source rectangle inside the source, so
    // nothing outside either is written.
    painter.drawImage(to, source.convertToFormat(QImage::Format_ARGB32_Premultiplied), from);
    return S_OK;
}

HRESULT Bitmap::CopyFromBitmap(const PointU *destPoint, Bitmap *source, const RectU *sourceRect)
{
    // A null source is rejected here, before its pixels are taken.
    if (!source) return E_INVALIDARG;
    return CopyFromImage(destPoint, source->Image(), sourceRect);
}

HRESULT Bitmap::CopyFromRenderTarget(const PointU *destPoint, RenderTarget *source,
                                     const RectU *sourceRect)
{
    if (!source) return E_INVALIDARG;
    return CopyFromImage(destPoint, source->PixelsNow(), sourceRect);
}

HRESULT Bitmap::CopyFromMemory(const RectU *destRect, const void *data, std::int32_t pitch)
{
    if (!data) return E_INVALIDARG;
    const QRect bounds = pixels_->rect();
    QRect to = bounds;
    if (destRect)
        to = QRect(QPoint(static_cast<int>(destRect->left), static_cast<int>(destRect->top)),
                   QPoint(static_cast<int>(destRect->right) - 1, static_cast<int>(destRect->bottom) - 1));
    // Unlike the image copies, a memory copy must lie wholly inside the bitmap. Without a
    // rectangle, the memory must hold a full bitmap's worth of rows.
    if (to.isEmpty() || !bounds.contains(to)) return E_INVALIDARG;
    const auto *base = static_cast<const unsigned char *>(data);
    for (int row = 0; row < to.height(); ++row) {
        // Row n starts n × pitch bytes from data, so with a negative pitch each later row lies
        // below the previous one in memory.
        const unsigned char *line = base + static_cast<std::ptrdiff_t>(row) * pitch;
        // At four bytes a pixel, a 3-pixel-wide rectangle at left 2 writes 12 bytes from byte 8 of
        // each scan line; data must hold that many bytes per row.
        std::memcpy(pixels_->scanLine(to.top() + row) + to.left() * 4, line,
                    static_cast<std::size_t>(to.width()) * 4);
    }
    return S_OK;
}

} // namespace Platform
