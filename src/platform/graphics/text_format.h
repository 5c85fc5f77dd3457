// A font and paragraph description for laying out text: family, weight, style, stretch,
// size in device-independent pixels and locale, with alignment and wrapping.
#pragma once

#include <QFont>
#include <QString>
#include <mutex>

#include "base/shared_object.h"

namespace Platform {

// Weights run from 100 (thin) to 900 (black); 400 is normal, 700 bold.
inline constexpr int kFontWeightNormal = 400;
inline constexpr int kFontWeightBold = 700;
enum class FontStyle { Normal = 0, Oblique = 1, Italic = 2 };
// Stretches run from 1 (ultra-condensed) to 9 (ultra-expanded); 5 is normal.
inline constexpr int kFontStretchNormal = 5;

enum class TextAlignment { Leading, Trailing, Center, Justified };
enum class ParagraphAlignment { Near, Far, Center };
enum class WordWrapping { Wrap, NoWrap };

struct FontDescription {
    QString family;
    int weight = kFontWeightNormal;
    FontStyle style = FontStyle::Normal;
    int stretch = kFontStretchNormal;
    float size = 12.0f; // device-independent pixels
    QString locale;
    bool underline = false;
    bool strikethrough = false;
};

// The Qt font for a description: its size comes out in pixels, in layouts and on images.
QFont MakeQtFont(const FontDescription &description);

class TextFormat : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("9D2E7F14-3C5A-4B6D-8E9F-0A1B2C3D4E45");
    using Interfaces = InterfaceList<TextFormat>;

    explicit TextFormat(FontDescription font) : font_(std::move(font)) {}

    const FontDescription &Font() const { return font_; }
    QString GetFontFamilyName() const { return font_.family; }
    float GetFontSize() const { return font_.size; }
    int GetFontWeight() const { return font_.weight; }
    FontStyle GetFontStyle() const { return font_.style; }
    int GetFontStretch() const { return font_.stretch; }
    QString GetLocaleName() const { return font_.locale; }

    HRESULT SetTextAlignment(TextAlignment alignment);
    HRESULT SetParagraphAlignment(ParagraphAlignment alignment);
    HRESULT SetWordWrapping(WordWrapping wrapping);
    TextAlignment GetTextAlignment() const;
    ParagraphAlignment GetParagraphAlignment() const;
    WordWrapping GetWordWrapping() const;

private:
    const FontDescription font_;
    mutable std::mutex mutex_;
    TextAlignment textAlignment_ = TextAlignment::Leading;
    ParagraphAlignment paragraphAlignment_ = ParagraphAlignment::Near;
    WordWrapping wordWrapping_ = WordWrapping::Wrap;
};

} // namespace Platform
