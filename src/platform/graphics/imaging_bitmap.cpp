/*
 * Copies a rectangle of the shared premultiplied pixels, row by row, into a caller's buffer with
 * its own stride.
 */
#include "platform/graphics/imaging_bitmap.h"

#include <cstring>

namespace Platform {

HRESULT ImagingBitmap::CopyPixels(const RectU *rect, std::uint32_t stride, std::size_t bufferSize,
                                  void *buffer) const
{
    if (!buffer) return E_POINTER;
    const SizeU size = GetSize();
    const RectU area = rect ? *rect : RectU {0, 0, size.width, size.height};
    if (area.right <= area.left || area.bottom <= area.top || area.right > size.width
        || area.bottom > size.height)
        return E_INVALIDARG;
    const std::size_t rowBytes = std::size_t(area.right - area.left) * 4;
    const std::size_t rows = area.bottom - area.top;
    // The last row needs no stride padding: a 10×2 area with stride 48 needs 48 + 40 = 88 bytes.
    // rows is at least 1 here, so rows - 1 cannot wrap.
    if (stride < rowBytes || bufferSize < std::size_t(stride) * (rows - 1) + rowBytes)
        return E_INVALIDARG;
    auto *out = static_cast<unsigned char *>(buffer);
    for (std::size_t row = 0; row < rows; ++row)
        std::memcpy(out + row * stride,
                    pixels_->constScanLine(static_cast<int>(area.top + row)) + area.left * 4, rowBytes);
    return S_OK;
}

} // namespace Platform
