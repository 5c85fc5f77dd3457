// The process-wide text factory: text formats and layouts.
#pragma once

#include "platform/graphics/text_format.h"
#include "platform/graphics/text_layout.h"
#include "base/com_ptr.h"

namespace Platform {

class TextFactory : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("5C1A9E37-2B6D-4F8A-8E3C-7D9B1F4A6C0C");
    using Interfaces = InterfaceList<TextFactory>;

    // size is in device-independent pixels; E_INVALIDARG for a size not above 0 or a weight
    // or stretch out of range. An empty or unknown family falls back to a default font.
    HRESULT CreateTextFormat(const QString &family, int weight, FontStyle style, int stretch,
                             float size, const QString &locale, ComPtr<TextFormat> *out);
    HRESULT CreateTextLayout(const QString &text, TextFormat *format, float maxWidth,
                             float maxHeight, ComPtr<TextLayout> *out);
};

HRESULT GetTextFactory(ComPtr<TextFactory> *out);

} // namespace Platform
