// The text tool's font, passed by value from the preview pane to the draw devices, the
// operations and the text editor.
#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>

namespace Zivi {

// Fonts are sized in points at this many canvas pixels per inch: text takes the same share of
// the canvas whatever the screen's pixel ratio (the canvas counts in its own pixels).
inline constexpr float kCanvasFontDpi = 96.0f;

struct FontRecord {
    char16_t familyName[100] {}; // zero-terminated
    char16_t localeName[85] {};  // zero-terminated
    float size = 0;              // points
    std::int32_t weight = 400;   // 100..900
    std::int32_t stretch = 5;    // 1..9
    std::int32_t style = 0;      // 0 normal, 1 oblique, 2 italic
    std::int32_t textColor = 0;  // 0xAARRGGBB, for the font dialog only
    std::int32_t underline = 0;
    std::int32_t strikethrough = 0;

    QString Family() const { return QString::fromUtf16(familyName); }
    QString Locale() const { return QString::fromUtf16(localeName); }
    // Cut to fit, always zero-terminated.
    void SetFamily(const QString &family) { Copy(family, familyName, std::size(familyName)); }
    void SetLocale(const QString &locale) { Copy(locale, localeName, std::size(localeName)); }

private:
    static void Copy(const QString &text, char16_t *target, std::size_t capacity)
    {
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(text.size()), capacity - 1);
        std::copy_n(reinterpret_cast<const char16_t *>(text.utf16()), count, target);
        std::fill(target + count, target + capacity, u'\0');
    }
};

} // namespace Zivi
