/*
 * Creates text formats and text layouts after checking their arguments, and hands out one shared
 * factory. Each create method first clears *out, so on any failure the caller holds null. A failed
 * nothrow allocation is reported as E_OUTOFMEMORY instead of throwing. A format's alignment and
 * wrapping are copied into a layout when the layout is created.
 */
#include "platform/graphics/text_factory.h"

namespace Platform {

HRESULT TextFactory::CreateTextFormat(const QString &family, int weight, FontStyle style,
                                      int stretch, float size, const QString &locale,
                                      ComPtr<TextFormat> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // Writing the size test as !(size > 0) also rejects NaN. Weights must lie in 1..999 and
    // stretches in 1..9, so a weight of 1000 or a stretch of 10 gives E_INVALIDARG.
    if (!(size > 0) || weight < 1 || weight > 999 || stretch < 1 || stretch > 9)
        return E_INVALIDARG;
    FontDescription font;
    font.family = family;
    font.weight = weight;
    font.style = style;
    font.stretch = stretch;
    font.size = size;
    font.locale = locale;
    *out = ComPtr<TextFormat>(new (std::nothrow) SharedObject<TextFormat>(std::move(font)));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT TextFactory::CreateTextLayout(const QString &text, TextFormat *format, float maxWidth,
                                      float maxHeight, ComPtr<TextLayout> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // A zero width or height is accepted.
    if (!format || maxWidth < 0 || maxHeight < 0) return E_INVALIDARG;
    *out = ComPtr<TextLayout>(new (std::nothrow) SharedObject<TextLayout>(text, *format, maxWidth, maxHeight));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT GetTextFactory(ComPtr<TextFactory> *out)
{
    if (!out) return E_POINTER;
    // The function-local static is built once, on the first call, and every caller receives that
    // same factory.
    static const ComPtr<TextFactory> factory(new SharedObject<TextFactory>());
    *out = factory;
    return S_OK;
}

} // namespace Platform
