// Laid-out text: a string in a box with per-range fonts and drawing effects, metrics and hit
// tests. Line breaks are CR, LF or CR LF, each one break.
#pragma once

#include <QString>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/graphics/graphics_types.h"
#include "platform/graphics/text_format.h"
#include "base/com_ptr.h"

class QPainter;

namespace Platform {

struct TextRange {
    std::uint32_t startPosition = 0;
    std::uint32_t length = 0;
};

struct TextMetrics {
    float left = 0;
    float top = 0;
    float width = 0; // without trailing white space
    float widthIncludingTrailingWhitespace = 0;
    float height = 0;
    float layoutWidth = 0;
    float layoutHeight = 0;
    std::uint32_t lineCount = 0;
};

struct HitTestMetrics {
    std::uint32_t textPosition = 0;
    std::uint32_t length = 0;
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    bool isText = true; // false for a line break
};

struct LineMetrics {
    std::uint32_t length = 0; // including trailing white space and the line break
    std::uint32_t trailingWhitespaceLength = 0;
    std::uint32_t newlineLength = 0;
    float height = 0;
    float baseline = 0; // from the line's top
};

struct ClusterMetrics {
    float width = 0;
    std::uint32_t length = 0;
    bool canWrapLineAfter = false;
    bool isWhitespace = false;
    bool isNewline = false;
};

// Gives the colour that a drawing effect stands for; false leaves the default brush.
using EffectColorResolver = std::function<bool(IUnknown *effect, ColorF *color)>;

class TextLayout : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("2F6A8C3D-5E1B-4D7F-9A0C-6B2D4E8F1A56");
    using Interfaces = InterfaceList<TextLayout>;

    TextLayout(const QString &text, const TextFormat &format, float maxWidth, float maxHeight);
    ~TextLayout() override;

    QString GetText() const;
    HRESULT SetMaxWidth(float width);
    HRESULT SetMaxHeight(float height);
    float GetMaxWidth() const;
    float GetMaxHeight() const;

    HRESULT SetFontFamilyName(const QString &family, TextRange range);
    HRESULT SetFontSize(float size, TextRange range);
    HRESULT SetFontWeight(int weight, TextRange range);
    HRESULT SetFontStyle(FontStyle style, TextRange range);
    HRESULT SetFontStretch(int stretch, TextRange range);
    HRESULT SetLocaleName(const QString &locale, TextRange range);
    HRESULT SetUnderline(bool underline, TextRange range);
    HRESULT SetStrikethrough(bool strikethrough, TextRange range);
    // Any object the drawing code understands (a SolidColorBrush, or the caller's own).
    HRESULT SetDrawingEffect(IUnknown *effect, TextRange range);
    // The font and effect of the character at the position (the last one past the end).
    HRESULT GetFormatAt(std::uint32_t position, FontDescription *font, ComPtr<IUnknown> *effect) const;

    HRESULT GetMetrics(TextMetrics *metrics) const;
    HRESULT GetLineMetrics(std::vector<LineMetrics> *lines) const;
    HRESULT GetClusterMetrics(std::vector<ClusterMetrics> *clusters) const;
    HRESULT HitTestPoint(float x, float y, bool *isTrailingHit, bool *isInside,
                         HitTestMetrics *metrics) const;
    HRESULT HitTestTextPosition(std::uint32_t position, bool trailing, float *x, float *y,
                                HitTestMetrics *metrics) const;
    HRESULT HitTestTextRange(std::uint32_t position, std::uint32_t length, float originX,
                             float originY, std::vector<HitTestMetrics> *ranges) const;

    // Draws at origin (the box's top-left) with the painter's transform and clip. Ranges
    // without an effect, or whose effect the resolver does not know, take defaultColor.
    void Draw(QPainter *painter, Point2F origin, const ColorF &defaultColor,
              const EffectColorResolver &resolver) const;

private:
    struct CharStyle {
        FontDescription font;
        ComPtr<IUnknown> effect;
    };
    struct Built;

    HRESULT ForRange(TextRange range, const std::function<void(CharStyle &)> &change);
    const Built &Layout() const; // under mutex_
    int LineOf(const Built &built, int position) const;
    std::uint32_t ClusterEnd(std::uint32_t position) const;

    const QString text_;
    const TextAlignment textAlignment_;
    const ParagraphAlignment paragraphAlignment_;
    const WordWrapping wordWrapping_;
    const FontDescription baseFont_;
    mutable std::mutex mutex_;
    float maxWidth_;
    float maxHeight_;
    std::vector<CharStyle> styles_;
    mutable std::unique_ptr<Built> built_;
};

} // namespace Platform
