// An imaging bitmap: pixels in memory, independent of any render target, that can be drawn
// into through a target made over it, read back and written to an image file.
#pragma once

#include <QImage>
#include <memory>

#include "platform/graphics/graphics_types.h"
#include "base/shared_object.h"

namespace Platform {

class ImagingBitmap : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("7D5C2F90-3E8B-4A4D-8C06-2B9E4A7D3C78");
    using Interfaces = InterfaceList<ImagingBitmap>;

    // pixels is Format_ARGB32_Premultiplied.
    explicit ImagingBitmap(std::shared_ptr<QImage> pixels) : pixels_(std::move(pixels)) {}

    SizeU GetSize() const
    {
        return {static_cast<std::uint32_t>(pixels_->width()), static_cast<std::uint32_t>(pixels_->height())};
    }

    // Copies a rectangle (all when null) as premultiplied BGRA rows of the given stride.
    // E_INVALIDARG when the rectangle leaves the bitmap or the buffer is too small.
    HRESULT CopyPixels(const RectU *rect, std::uint32_t stride, std::size_t bufferSize,
                       void *buffer) const;

    QImage Image() const { return *pixels_; }
    const std::shared_ptr<QImage> &Pixels() const { return pixels_; }

private:
    std::shared_ptr<QImage> pixels_;
};

} // namespace Platform
