/*
 * Keeps the text, one style per UTF-16 unit, and the box size. Layout() builds a Qt layout from
 * these on demand, under mutex_, and caches it in built_. Every style or box setter drops that
 * cache, so the next query rebuilds it. Metrics, hit tests and Draw each lock mutex_, call
 * Layout(), and then read Qt's lines. Positions stay indices into the original text because
 * DisplayText keeps its length, and ClusterEnd treats CR LF as a single cluster.
 */
#include "platform/graphics/text_layout.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

#include "platform/graphics/qt_conversions.h"
#include "platform/graphics/solid_color_brush.h"

namespace Platform {

namespace {

// Replaces the CR of a CR LF pair. The pair then still takes two positions but breaks the line
// only once.
constexpr QChar kZeroWidthSpace(0x200B);

// Only CR and LF count as breaks here.
bool IsBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// Qt breaks lines only at the line separator. CR LF becomes a zero-width character and the
// separator, a lone CR or LF the separator: positions stay those of the original text.
QString DisplayText(const QString &text)
{
    // The copy has the same length as the text, and conditions are read from the unchanged text.
    // For example, "\r\r\n" becomes separator, zero-width space, separator: the first CR is alone
    // and the second starts a pair.
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            shown[i] = kZeroWidthSpace;
        else if (IsBreak(text[i]))
            shown[i] = QChar::LineSeparator;
    }
    return shown;
}

// Locale is left out because MakeQtFont does not read it, so characters that differ only in locale
// share one format range.
bool SameFont(const FontDescription &a, const FontDescription &b)
{
    return a.family == b.family && a.weight == b.weight && a.style == b.style
        && a.stretch == b.stretch && a.size == b.size && a.underline == b.underline
        && a.strikethrough == b.strikethrough;
}

} // namespace

// The cached Qt layout. height is the sum of the line heights, and yOffset is the vertical shift
// that metrics, hit tests and drawing all add.
struct TextLayout::Built {
    QTextLayout layout;
    float yOffset = 0; // paragraph alignment
    float height = 0;
};

// Each character starts with the format's font and no effect. Negative box sizes are clamped to 0
// here, whereas the setters return E_INVALIDARG for them.
TextLayout::TextLayout(const QString &text, const TextFormat &format, float maxWidth, float maxHeight)
    : text_(text), textAlignment_(format.GetTextAlignment()),
      paragraphAlignment_(format.GetParagraphAlignment()), wordWrapping_(format.GetWordWrapping()),
      baseFont_(format.Font()), maxWidth_(std::max(maxWidth, 0.0f)),
      maxHeight_(std::max(maxHeight, 0.0f)),
      styles_(static_cast<std::size_t>(text.size()), CharStyle {format.Font(), nullptr})
{
}

TextLayout::~TextLayout() = default;

QString TextLayout::GetText() const { return text_; }

HRESULT TextLayout::SetMaxWidth(float width)
{
    if (width < 0) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    maxWidth_ = width;
    // Dropping the cache makes the next query lay the text out again at the new width.
    built_.reset();
    return S_OK;
}

HRESULT TextLayout::SetMaxHeight(float height)
{
    if (height < 0) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    maxHeight_ = height;
    built_.reset();
    return S_OK;
}

float TextLayout::GetMaxWidth() const
{
    std::lock_guard lock(mutex_);
    return maxWidth_;
}

float TextLayout::GetMaxHeight() const
{
    std::lock_guard lock(mutex_);
    return maxHeight_;
}

// The range is clipped to the text, and a start past the end changes nothing yet still returns
// S_OK. For example, with 5 characters, start 3 and length 10 give end 5, so characters 3 and 4
// change. The sum is taken in std::size_t.
HRESULT TextLayout::ForRange(TextRange range, const std::function<void(CharStyle &)> &change)
{
    std::lock_guard lock(mutex_);
    const std::size_t end = std::min<std::size_t>(styles_.size(),
                                                  std::size_t(range.startPosition) + range.length);
    for (std::size_t i = range.startPosition; i < end; ++i) change(styles_[i]);
    built_.reset();
    return S_OK;
}

HRESULT TextLayout::SetFontFamilyName(const QString &family, TextRange range)
{
    return ForRange(range, [&](CharStyle &s) { s.font.family = family; });
}
HRESULT TextLayout::SetFontSize(float size, TextRange range)
{
    // Only the size is checked. Weight and stretch are stored as given and clamped by MakeQtFont
    // when the layout is built.
    if (!(size > 0)) return E_INVALIDARG;
    return ForRange(range, [&](CharStyle &s) { s.font.size = size; });
}
HRESULT TextLayout::SetFontWeight(int weight, TextRange range)
{
    return ForRange(range, [&](CharStyle &s) { s.font.weight = weight; });
}
HRESULT TextLayout::SetFontStyle(FontStyle style, TextRange range)
{
    return ForRange(range, [&](CharStyle &s) { s.font.style = style; });
}
HRESULT TextLayout::SetFontStretch(int stretch, TextRange range)
{
    return ForRange(range, [&](CharStyle &s) { s.font.stretch = stretch; });
}
HRESULT TextLayout::SetLocaleName(const QString &locale, TextRange range)
{
    return ForRange(range, [&](CharStyle &s) { s.font.locale = locale; });
}
HRESULT TextLayout::SetUnderline(bool underline, TextRange range)
{
    return ForRange(range, [&](CharStyle &s) { s.font.underline = underline; });
}
HRESULT TextLayout::SetStrikethrough(bool strikethrough, TextRange range)
{
    return ForRange(range, [&](CharStyle &s) { s.font.strikethrough = strikethrough; });
}
HRESULT TextLayout::SetDrawingEffect(IUnknown *effect, TextRange range)
{
    // Each character holds its own reference to the effect, and a null effect clears it.
    return ForRange(range, [&](CharStyle &s) { s.effect = ComPtr<IUnknown>(effect); });
}

HRESULT TextLayout::GetFormatAt(std::uint32_t position, FontDescription *font,
                                ComPtr<IUnknown> *effect) const
{
    std::lock_guard lock(mutex_);
    // With empty text there are no styles, so the base font is returned.
    if (styles_.empty()) {
        if (font) *font = baseFont_;
        if (effect) *effect = nullptr;
        return S_OK;
    }
    const CharStyle &style = styles_[std::min<std::size_t>(position, styles_.size() - 1)];
    if (font) *font = style.font;
    if (effect) *effect = style.effect;
    return S_OK;
}

// The caller must hold mutex_. The returned reference stays valid until a setter resets built_.
const TextLayout::Built &TextLayout::Layout() const
{
    if (built_) return *built_;
    auto built = std::make_unique<Built>();
    QTextLayout &layout = built->layout;
    layout.setText(DisplayText(text_));
    layout.setFont(MakeQtFont(baseFont_));
    layout.setCacheEnabled(true);

    QTextOption option;
    // With wrapping on, lines break at word boundaries, or anywhere if a word is wider than the
    // box.
    option.setWrapMode(wordWrapping_ == WordWrapping::Wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                          : QTextOption::NoWrap);
    // Leading falls to the default case, which is left alignment.
    switch (textAlignment_) {
    case TextAlignment::Trailing:
        option.setAlignment(Qt::AlignRight);
        break;
    case TextAlignment::Center:
        option.setAlignment(Qt::AlignHCenter);
        break;
    case TextAlignment::Justified:
        option.setAlignment(Qt::AlignJustify);
        break;
    default:
        option.setAlignment(Qt::AlignLeft);
        break;
    }
    layout.setTextOption(option);

    QList<QTextLayout::FormatRange> formats;
    // Consecutive characters with equal fonts share one format range. Fonts A A B A give the
    // ranges (0,2), (2,1) and (3,1).
    for (std::size_t start = 0; start < styles_.size();) {
        std::size_t end = start + 1;
        while (end < styles_.size() && SameFont(styles_[end].font, styles_[start].font)) ++end;
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(start);
        range.length = static_cast<int>(end - start);
        range.format.setFont(MakeQtFont(styles_[start].font));
        formats.append(range);
        start = end;
    }
    layout.setFormats(formats);

    layout.beginLayout();
    float y = 0;
    // Every line gets the full box width and is stacked directly under the previous one, so y ends
    // as the total height.
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(maxWidth_);
        line.setPosition(QPointF(0, y));
        y += static_cast<float>(line.height());
    }
    layout.endLayout();
    built->height = y;
    // Near leaves the offset at 0. With maxHeight 100 and height 40, Center gives 30 and Far gives
    // 60. Text taller than the box gets a negative offset and rises above the box's top.
    if (paragraphAlignment_ == ParagraphAlignment::Center) built->yOffset = (maxHeight_ - y) / 2;
    if (paragraphAlignment_ == ParagraphAlignment::Far) built->yOffset = maxHeight_ - y;
    built_ = std::move(built);
    return *built_;
}

int TextLayout::LineOf(const Built &built, int position) const
{
    const QTextLayout &layout = built.layout;
    const int count = layout.lineCount();
    for (int i = 0; i < count; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (position < line.textStart() + line.textLength()) return i;
    }
    return std::max(count - 1, 0);
}

// At or past the end the position comes back unchanged, which callers use to stop their loops. A
// CR LF pair ends two units on, and anything else ends at the next grapheme boundary.
std::uint32_t TextLayout::ClusterEnd(std::uint32_t position) const
{
    if (position >= static_cast<std::uint32_t>(text_.size())) return position;
    if (text_[position] == u'\r' && position + 1 < static_cast<std::uint32_t>(text_.size())
        && text_[position + 1] == u'\n')
        return position + 2;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_);
    finder.setPosition(static_cast<qsizetype>(position));
    const qsizetype next = finder.toNextBoundary();
    // toNextBoundary gives -1 when no boundary is left, so the cluster runs to the end of the
    // text.
    return next < 0 ? static_cast<std::uint32_t>(text_.size()) : static_cast<std::uint32_t>(next);
}

HRESULT TextLayout::GetMetrics(TextMetrics *metrics) const
{
    if (!metrics) return E_POINTER;
    std::lock_guard lock(mutex_);
    const Built &built = Layout();
    TextMetrics m;
    // These echo the box, not the size of the content.
    m.layoutWidth = maxWidth_;
    m.layoutHeight = maxHeight_;
    m.lineCount = static_cast<std::uint32_t>(built.layout.lineCount());
    m.top = built.yOffset;
    m.height = built.height;
    // Starts at the box width and takes the smallest line left edge; with no lines, left is
    // reported as 0.
    float left = maxWidth_;
    for (int i = 0; i < built.layout.lineCount(); ++i) {
        const QTextLine line = built.layout.lineAt(i);
        // naturalTextWidth leaves out trailing spaces, while horizontalAdvance includes them; the
        // widest line sets each width.
        m.width = std::max(m.width, static_cast<float>(line.naturalTextWidth()));
        m.widthIncludingTrailingWhitespace
            = std::max(m.widthIncludingTrailingWhitespace, static_cast<float>(line.horizontalAdvance()));
        left = std::min(left, static_cast<float>(line.naturalTextRect().left()));
    }
    m.left = m.lineCount ? left : 0;
    *metrics = m;
    return S_OK;
}

HRESULT TextLayout::GetLineMetrics(std::vector<LineMetrics> *lines) const
{
    if (!lines) return E_POINTER;
    std::lock_guard lock(mutex_);
    const Built &built = Layout();
    lines->clear();
    for (int i = 0; i < built.layout.lineCount(); ++i) {
        const QTextLine line = built.layout.lineAt(i);
        LineMetrics m;
        // Break characters are stripped first, then the white space before them, since isSpace
        // would also match CR and LF. The line "ab  \r\n" gives length 6, newlineLength 2 and
        // trailingWhitespaceLength 2.
        m.length = static_cast<std::uint32_t>(line.textLength());
        const int start = line.textStart();
        int end = start + line.textLength();
        while (end > start && IsBreak(text_[end - 1])) {
            --end;
            ++m.newlineLength;
        }
        while (end > start && text_[end - 1].isSpace()) {
            --end;
            ++m.trailingWhitespaceLength;
        }
        m.height = static_cast<float>(line.height());
        // Ascent is the baseline's distance from the line's top.
        m.baseline = static_cast<float>(line.ascent());
        lines->push_back(m);
    }
    return S_OK;
}

HRESULT TextLayout::GetClusterMetrics(std::vector<ClusterMetrics> *clusters) const
{
    if (!clusters) return E_POINTER;
    std::lock_guard lock(mutex_);
    const Built &built = Layout();
    clusters->clear();
    // Break opportunities are found in the original text, not the display copy.
    QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, text_);
    for (std::uint32_t start = 0; start < static_cast<std::uint32_t>(text_.size());) {
        const std::uint32_t end = ClusterEnd(start);
        const QTextLine line = built.layout.lineAt(LineOf(built, static_cast<int>(start)));
        ClusterMetrics m;
        m.length = end - start;
        // Flags come from the cluster's first unit, so a CR LF cluster reports a newline of length
        // 2.
        m.isNewline = IsBreak(text_[start]);
        m.isWhitespace = text_[start].isSpace();
        // The width is the cursor distance across the cluster on the line holding its start;
        // breaks get width 0.
        m.width = m.isNewline ? 0.0f
                              : static_cast<float>(line.cursorToX(static_cast<int>(end))
                                                   - line.cursorToX(static_cast<int>(start)));
        lineBreaks.setPosition(static_cast<qsizetype>(end));
        // Wrapping is allowed after the last cluster and wherever a line-break boundary falls at
        // the cluster's end.
        m.canWrapLineAfter = end >= static_cast<std::uint32_t>(text_.size()) || lineBreaks.isAtBoundary();
        clusters->push_back(m);
        start = end;
    }
    return S_OK;
}

HRESULT TextLayout::HitTestPoint(float x, float y, bool *isTrailingHit, bool *isInside,
                                 HitTestMetrics *metrics) const
{
    if (!isTrailingHit || !isInside || !metrics) return E_POINTER;
    std::lock_guard lock(mutex_);
    const Built &built = Layout();
    const int count = built.layout.lineCount();
    *isTrailingHit = false;
    *isInside = false;
    *metrics = HitTestMetrics {};
    // With no lines, every output stays zero or false.
    if (count == 0) return S_OK;

    // Removes the paragraph offset so the point is in layout coordinates.
    const float localY = y - built.yOffset;
    int index = 0;
    while (index + 1 < count && localY >= built.layout.lineAt(index + 1).y()) ++index;
    const QTextLine line = built.layout.lineAt(index);
    const bool insideY = localY >= line.y() && localY < line.y() + line.height();

    const int lineStart = line.textStart();
    int lineEnd = lineStart + line.textLength();
    while (lineEnd > lineStart && IsBreak(text_[lineEnd - 1])) --lineEnd;
    int position = line.xToCursor(x, QTextLine::CursorOnCharacter);
    // On a line holding only a break, lineEnd equals lineStart and the position becomes lineStart.
    position = std::clamp(position, lineStart, std::max(lineStart, lineEnd - 1));
    // Step back onto the start of the cluster that holds the position.
    std::uint32_t clusterStart = static_cast<std::uint32_t>(lineStart);
    // Walks clusters from the line start up to the one holding the position; the second test stops
    // at the text end, where ClusterEnd no longer advances. With clusters [3,5) and [5,6),
    // position 5 gives clusterStart 5.
    while (ClusterEnd(clusterStart) <= static_cast<std::uint32_t>(position)
           && ClusterEnd(clusterStart) > clusterStart)
        clusterStart = ClusterEnd(clusterStart);
    const std::uint32_t clusterEnd = ClusterEnd(clusterStart);

    const float left = static_cast<float>(line.cursorToX(static_cast<int>(clusterStart)));
    const float right = static_cast<float>(line.cursorToX(static_cast<int>(clusterEnd)));
    metrics->textPosition = clusterStart;
    // A line holding only a break reports length 0 and width 0.
    metrics->length = lineEnd > lineStart ? clusterEnd - clusterStart : 0;
    metrics->left = left;
    metrics->top = static_cast<float>(line.y()) + built.yOffset;
    metrics->width = metrics->length ? right - left : 0.0f;
    metrics->height = static_cast<float>(line.height());
    const bool insideX = lineEnd > lineStart && x >= left && x < right;
    *isInside = insideX && insideY;
    *isTrailingHit = metrics->length > 0 && x > (left + right) / 2;
    return S_OK;
}

HRESULT TextLayout::HitTestTextPosition(std::uint32_t position, bool trailing, float *x, float *y,
                                        HitTestMetrics *metrics) const
{
    if (!x || !y || !metrics) return E_POINTER;
    std::lock_guard lock(mutex_);
    const Built &built = Layout();
    // Positions past the end are clamped to the text length, where ClusterEnd returns the same
    // position and the length is 0.
    position = std::min<std::uint32_t>(position, static_cast<std::uint32_t>(text_.size()));
    const std::uint32_t end = ClusterEnd(position);
    *x = 0;
    *y = built.yOffset;
    *metrics = HitTestMetrics {position, end - position, 0, built.yOffset, 0, 0, true};
    if (built.layout.lineCount() == 0) return S_OK;
    const QTextLine line = built.layout.lineAt(LineOf(built, static_cast<int>(position)));
    const float left = static_cast<float>(line.cursorToX(static_cast<int>(position)));
    const float right = static_cast<float>(line.cursorToX(static_cast<int>(end)));
    // For a break, x stays at the left edge even when trailing, the width is 0 and isText is
    // false.
    const bool isBreak = position < static_cast<std::uint32_t>(text_.size()) && IsBreak(text_[position]);
    *x = trailing && !isBreak ? right : left;
    *y = static_cast<float>(line.y()) + built.yOffset;
    metrics->left = left;
    metrics->top = *y;
    metrics->width = isBreak ? 0.0f : right - left;
    metrics->height = static_cast<float>(line.height());
    metrics->isText = !isBreak;
    return S_OK;
}

HRESULT TextLayout::HitTestTextRange(std::uint32_t position, std::uint32_t length, float originX,
                                     float originY, std::vector<HitTestMetrics> *ranges) const
{
    if (!ranges) return E_POINTER;
    std::lock_guard lock(mutex_);
    const Built &built = Layout();
    ranges->clear();
    // The range is clipped to the text and split into one entry per line it touches, shifted by
    // the origin and yOffset.
    const int first = static_cast<int>(std::min<std::uint32_t>(position, text_.size()));
    const int last = static_cast<int>(std::min<std::size_t>(std::size_t(position) + length, text_.size()));
    for (int i = 0; i < built.layout.lineCount() && first < last; ++i) {
        const QTextLine line = built.layout.lineAt(i);
        const int start = std::max(first, line.textStart());
        const int end = std::min(last, line.textStart() + line.textLength());
        if (start >= end) continue;
        int textEnd = end;
        while (textEnd > start && IsBreak(text_[textEnd - 1])) --textEnd;
        HitTestMetrics m;
        m.textPosition = static_cast<std::uint32_t>(start);
        m.length = static_cast<std::uint32_t>(end - start);
        m.left = originX + static_cast<float>(line.cursorToX(start));
        m.top = originY + static_cast<float>(line.y()) + built.yOffset;
        m.width = static_cast<float>(line.cursorToX(textEnd) - line.cursorToX(start));
        m.height = static_cast<float>(line.height());
        m.isText = textEnd > start;
        ranges->push_back(m);
    }
    return S_OK;
}

void TextLayout::Draw(QPainter *painter, Point2F origin, const ColorF &defaultColor,
                      const EffectColorResolver &resolver) const
{
    std::lock_guard lock(mutex_);
    const Built &built = Layout();
    // Effect colours are applied as overlay formats, which recolour without a new layout.
    QList<QTextLayout::FormatRange> colours;
    // Consecutive characters with the same effect object form one run, and only runs with an
    // effect get a colour overlay.
    for (std::size_t start = 0; start < styles_.size();) {
        std::size_t end = start + 1;
        while (end < styles_.size() && styles_[end].effect == styles_[start].effect) ++end;
        if (IUnknown *effect = styles_[start].effect.Get()) {
            ColorF colour;
            bool known = false;
            ComPtr<SolidColorBrush> brush;
            // A SolidColorBrush's alpha is scaled by its opacity, so alpha 0.8 with opacity 0.5
            // gives 0.4. Other effects go to the resolver; with no resolver, or a false result,
            // the run keeps the default pen colour.
            if (SUCCEEDED(ComPtr<IUnknown>(effect).As(&brush))) {
                colour = brush->GetColor();
                colour.a *= brush->GetOpacity();
                known = true;
            } else if (resolver) {
                known = resolver(effect, &colour);
            }
            if (known) {
                QTextLayout::FormatRange range;
                range.start = static_cast<int>(start);
                range.length = static_cast<int>(end - start);
                range.format.setForeground(ToQtColor(colour));
                colours.append(range);
            }
        }
        start = end;
    }
    // Saving and restoring keeps the caller's pen, and the text is drawn shifted down by the
    // paragraph offset.
    painter->save();
    painter->setPen(ToQtColor(defaultColor));
    built.layout.draw(painter, QPointF(origin.x, origin.y + built.yOffset), colours);
    painter->restore();
}

} // namespace Platform
