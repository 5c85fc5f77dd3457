// The colour of a range of text: one 32-bit ARGB value (alpha in the top byte). Text
// layouts carry it per range; the text render target draws the range in its colour.
#pragma once

#include <cstdint>

#include "platform/graphics/graphics_types.h"
#include "base/com_ptr.h"
#include "base/shared_object.h"

namespace Zivi {

class DrawingEffect : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("4B8E2A61-7C3D-4F95-A1E6-2D0C9B7F5E38");
    using Interfaces = InterfaceList<DrawingEffect>;

    explicit DrawingEffect(std::uint32_t argb)
        : argb_(argb)
    {
    }

    std::uint32_t GetColor() const { return argb_; }
    // (r, g, b) from the low three bytes, alpha = top byte / 255.
    Platform::ColorF GetColorF() const;

private:
    const std::uint32_t argb_;
};

HRESULT CreateDrawingEffect(std::uint32_t argb, ComPtr<DrawingEffect> *out);

} // namespace Zivi
