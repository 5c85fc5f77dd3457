#include "platform/graphics/text_format.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Qt turns points into pixels at its default DPI (the primary screen's logical DPI, rounded;
// 100 before there is a screen), for layouts and for images alike. Sizes given in pixels are
// turned into points at that same DPI, so that they come out at exactly that many pixels.
double DefaultFontDpi()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return std::round(screen->logicalDotsPerInchY());
    }
    return 100.0;
}

} // namespace

QFont MakeQtFont(const FontDescription &description)
{
    static constexpr int kStretchPercent[] = {50, 62, 75, 87, 100, 112, 125, 150, 200};
    QFont font(description.family);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(description.weight, 1, 1000)));
    font.setStyle(description.style == FontStyle::Italic    ? QFont::StyleItalic
                      : description.style == FontStyle::Oblique ? QFont::StyleOblique
                                                                : QFont::StyleNormal);
    font.setStretch(kStretchPercent[std::clamp(description.stretch, 1, 9) - 1]);
    font.setPointSizeF(std::max(description.size, 0.1f) * 72.0 / DefaultFontDpi());
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strikethrough);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

HRESULT TextFormat::SetTextAlignment(TextAlignment alignment)
{
    std::lock_guard lock(mutex_);
    textAlignment_ = alignment;
    return S_OK;
}

HRESULT TextFormat::SetParagraphAlignment(ParagraphAlignment alignment)
{
    std::lock_guard lock(mutex_);
    paragraphAlignment_ = alignment;
    return S_OK;
}

HRESULT TextFormat::SetWordWrapping(WordWrapping wrapping)
{
    std::lock_guard lock(mutex_);
    wordWrapping_ = wrapping;
    return S_OK;
}

TextAlignment TextFormat::GetTextAlignment() const
{
    std::lock_guard lock(mutex_);
    return textAlignment_;
}

ParagraphAlignment TextFormat::GetParagraphAlignment() const
{
    std::lock_guard lock(mutex_);
    return paragraphAlignment_;
}

WordWrapping TextFormat::GetWordWrapping() const
{
    std::lock_guard lock(mutex_);
    return wordWrapping_;
}

} // namespace Platform
