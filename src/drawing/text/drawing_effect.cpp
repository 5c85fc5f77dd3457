/*
 * Makes the colour object that text layouts attach to ranges, and unpacks its ARGB value into
 * float channels.
 */
#include "drawing/text/drawing_effect.h"

#include <new>

namespace Zivi {

Platform::ColorF DrawingEffect::GetColorF() const
{
    return { static_cast<float>((argb_ >> 16) & 0xFF) / 255.0f,
        static_cast<float>((argb_ >> 8) & 0xFF) / 255.0f, static_cast<float>(argb_ & 0xFF) / 255.0f,
        static_cast<float>(argb_ >> 24) / 255.0f };
}

HRESULT CreateDrawingEffect(std::uint32_t argb, ComPtr<DrawingEffect> *out)
{
    // A null out gives E_POINTER; a failed allocation leaves *out empty and gives E_OUTOFMEMORY.
    if (!out) return E_POINTER;
    *out = ComPtr<DrawingEffect>(new (std::nothrow) SharedObject<DrawingEffect>(argb));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace Zivi
