// Caret movement over the text layout, the caret's format and rectangle, and where the input
// method shows its composition.
#include <algorithm>
#include <vector>

#include "drawing/text/text_editor.h"
#include "platform/editing/input_method.h"
#include "platform/window/window_api.h"

namespace Zivi {

namespace {
    // The caret is drawn this wide (window pixels); the platform has no caret width setting.
    constexpr float kCaretWidth = 2.0f;
} // namespace

// True when the caret sits between a CR and its LF, e.g. caret 2 in "a\r\nb".
bool TextEditor::StandsInsideCrLf() const
{
    const QString text = layout_->GetText();
    const std::uint32_t caret = position_ + trailing_;
    return caret > 0 && caret < static_cast<std::uint32_t>(text.size())
        && text.at(caret - 1) == u'\r' && text.at(caret) == u'\n';
}

// Adds up cluster lengths until the position falls inside one. For example, clusters of 1, 2 and 1
// with position 2 give start 1, length 2. Any position at or past the end gives the total length
// with length 0.
TextEditor::Range TextEditor::ClusterAt(std::uint32_t position) const
{
    std::vector<Platform::ClusterMetrics> clusters;
    layout_->GetClusterMetrics(&clusters);
    std::uint32_t start = 0;
    for (const Platform::ClusterMetrics &cluster : clusters) {
        if (position < start + cluster.length) return { start, cluster.length };
        start += cluster.length;
    }
    return { start, 0 };
}

void TextEditor::SnapLeading(std::uint32_t position)
{
    // Moves back to the start of the cluster holding the position and drops any trailing offset.
    position_ = ClusterAt(position).start;
    trailing_ = 0;
}

// Places the caret after the cluster holding the position, written as the cluster start plus its
// length in trailing_.
void TextEditor::SnapTrailing(std::uint32_t position)
{
    const Range cluster = ClusterAt(position);
    position_ = cluster.start;
    trailing_ = cluster.length;
    float x = 0;
    float y = 0;
    Platform::HitTestMetrics hit;
    layout_->HitTestTextPosition(cluster.start, false, &x, &y, &hit);
    if (cluster.length && hit.width == 0 && hit.isText) {
        // A zero-width cluster folds the offset into the position.
        position_ += trailing_;
        trailing_ = 0;
    }
}

// Caller may or may not hold lock_; it is taken here. Each mode sets position_ and trailing_. The
// caret is then clamped to the text, the anchor is collapsed unless extend is set, and format and
// input-method caret are refreshed only when caret or anchor changed.
bool TextEditor::SetSelection(int mode, std::uint32_t amount, bool extend, bool refreshFormat)
{
    std::lock_guard lock(lock_);
    const std::uint32_t oldAnchor = anchor_;
    const std::uint32_t oldCaret = position_ + trailing_;
    const QString text = layout_->GetText();
    const auto length = static_cast<std::uint32_t>(text.size());

    std::vector<Platform::LineMetrics> lines;
    // Adds up line lengths to find the caret's line and its first unit; a caret past every line
    // maps to the last line. Each call refills lines.
    auto lineOf = [&](std::uint32_t caret, std::uint32_t *lineStart) {
        layout_->GetLineMetrics(&lines);
        std::uint32_t start = 0;
        std::size_t index = 0;
        for (; index + 1 < lines.size(); ++index) {
            if (caret < start + lines[index].length) break;
            start += lines[index].length;
        }
        *lineStart = start;
        return index;
    };

    switch (mode) {
    case kMoveLeft:
        // Folds the trailing offset in first, then steps back one cluster. If that lands between
        // CR and LF, a second step moves before the CR. For example, "a\r\n" with the caret at 3
        // goes to 2 and then 1.
        position_ += trailing_;
        trailing_ = 0;
        if (position_ > 0) {
            SnapLeading(position_ - 1);
            if (StandsInsideCrLf()) SnapLeading(position_ - 1);
        }
        break;
    case kMoveRight:
        // Steps to the end of the current cluster and past an LF it would stand before. For
        // example, "a\r\nb" at caret 1 reaches 2, inside the CR LF, and so ends at 3.
        SnapTrailing(position_ + trailing_);
        if (StandsInsideCrLf()) {
            position_ += trailing_ + 1;
            trailing_ = 0;
        }
        break;
    case kMoveUp:
    case kMoveDown: {
        std::uint32_t lineStart = 0;
        const std::size_t line = lineOf(position_ + trailing_, &lineStart);
        // Nothing moves on the first line for Up, on the last line for Down, or when the layout
        // reports no lines.
        if (lines.empty()) break;
        if (mode == kMoveUp && line == 0) break;
        if (mode == kMoveDown && line + 1 >= lines.size()) break;
        float caretX = 0;
        float caretY = 0;
        Platform::HitTestMetrics hit;
        layout_->HitTestTextPosition(position_, trailing_ != 0, &caretX, &caretY, &hit);
        // The top of the target line.
        float top = 0;
        const std::size_t target = mode == kMoveUp ? line - 1 : line + 1;
        float lineTop = 0;
        {
            Platform::TextMetrics metrics;
            layout_->GetMetrics(&metrics);
            lineTop = metrics.top;
        }
        // The target line's top is the layout's top plus the heights of all lines above it; the
        // caret's x is then hit-tested on that line.
        for (std::size_t i = 0; i < target; ++i)
            lineTop += lines[i].height;
        top = lineTop;
        bool trailing = false;
        bool inside = false;
        layout_->HitTestPoint(caretX, top, &trailing, &inside, &hit);
        position_ = hit.textPosition;
        trailing_ = trailing ? hit.length : 0;
        break;
    }
    case kMoveLeftBy:
        // Stops at 0, e.g. caret 3 moved left by 5 ends at 0.
        position_ = position_ + trailing_ - std::min(amount, position_ + trailing_);
        trailing_ = 0;
        break;
    case kMoveRightBy: {
        // The target is clamped to the text length. A target inside a cluster moves on to its end,
        // e.g. clusters of 1 and 2 with target 2 give 3.
        const std::uint32_t target = std::min(position_ + trailing_ + amount, length);
        // A position inside a cluster goes on to the cluster's end.
        const Range cluster = ClusterAt(target);
        position_
            = cluster.start == target ? target : std::min(cluster.start + cluster.length, length);
        trailing_ = 0;
        break;
    }
    case kMoveWordLeft:
    case kMoveWordRight: {
        std::vector<Platform::ClusterMetrics> clusters;
        layout_->GetClusterMetrics(&clusters);
        const std::uint32_t caret = position_ + trailing_;
        // Positions before which a line may break: after each cluster that allows a wrap.
        std::vector<std::uint32_t> boundaries { 0 };
        std::uint32_t at = 0;
        for (const Platform::ClusterMetrics &cluster : clusters) {
            at += cluster.length;
            if (cluster.canWrapLineAfter) boundaries.push_back(at);
        }
        if (mode == kMoveWordLeft) {
            std::uint32_t best = 0;
            for (std::uint32_t b : boundaries)
                if (b < caret) best = b;
            position_ = best;
        } else {
            std::uint32_t best = length;
            for (std::uint32_t b : boundaries)
                if (b > caret) {
                    best = b;
                    break;
                }
            position_ = best;
        }
        trailing_ = 0;
        break;
    }
    case kMoveLineStart:
    case kMoveLineEnd: {
        std::uint32_t lineStart = 0;
        const std::size_t line = lineOf(position_ + trailing_, &lineStart);
        if (lines.empty()) break;
        if (mode == kMoveLineStart) {
            position_ = lineStart;
            trailing_ = 0;
        } else {
            // The line end excludes the line's newline units. A non-empty line puts the caret
            // after its last cluster, and an empty line leaves it at the line start.
            const std::uint32_t end = lineStart + lines[line].length - lines[line].newlineLength;
            if (end > lineStart)
                SnapTrailing(end - 1);
            else {
                position_ = end;
                trailing_ = 0;
            }
        }
        break;
    }
    case kMoveTextStart:
        position_ = 0;
        trailing_ = 0;
        break;
    case kMoveTextEnd:
        position_ = length;
        trailing_ = 0;
        break;
    case kMoveAbsoluteLeading:
        position_ = std::min(amount, length);
        trailing_ = 0;
        break;
    case kMoveAbsoluteTrailing:
        // The amount is clamped to the text length first, so a hit past the end lands at the end
        // with length 0 clusters.
        SnapTrailing(std::min(amount, length));
        break;
    case kMoveSelectAll:
        anchor_ = 0;
        position_ = length;
        trailing_ = 0;
        // extend is forced so the anchor set to 0 survives the collapse below.
        extend = true;
        break;
    default:
        // Unknown modes return false and change nothing.
        return false;
    }
    if (position_ + trailing_ > length) {
        position_ = length;
        trailing_ = 0;
    }
    // Non-extending moves collapse the anchor onto the new caret.
    if (!extend) anchor_ = position_ + trailing_;
    const bool changed = anchor_ != oldAnchor || position_ + trailing_ != oldCaret;
    if (changed) {
        if (refreshFormat) UpdateCaretFormat();
        UpdateCaret();
    }
    return changed;
}

// Reads the format of the unit before the caret, or of unit 0 at the start. A failed read keeps
// the previous caret format and colour. An effect that is not a DrawingEffect gives opaque black.
void TextEditor::UpdateCaretFormat()
{
    const std::uint32_t caret = position_ + trailing_;
    const std::uint32_t at = caret > 0 ? caret - 1 : 0;
    Platform::FontDescription font;
    ComPtr<IUnknown> effect;
    if (FAILED(layout_->GetFormatAt(at, &font, &effect))) return;
    caretFont_.SetFamily(font.family);
    caretFont_.SetLocale(font.locale);
    caretFont_.weight = font.weight;
    caretFont_.style = static_cast<std::int32_t>(font.style);
    caretFont_.stretch = font.stretch;
    caretFont_.size = font.size;
    caretFont_.underline = font.underline ? 1 : 0;
    caretFont_.strikethrough = font.strikethrough ? 1 : 0;
    ComPtr<DrawingEffect> drawing;
    if (effect && SUCCEEDED(effect->QueryInterface(DrawingEffect::kIid, drawing.PutVoid())))
        caretColor_ = drawing->GetColor();
    else
        caretColor_ = 0xFF000000;
}

// Caller holds lock_. When the hit height is 0, the average line height is used instead, e.g. 3
// lines over 60 give 20. The rectangle is in canvas coordinates, shifted by the box origin, and
// widens with scale_.
Platform::RectF TextEditor::CaretRectLocked() const
{
    float x = 0;
    float y = 0;
    Platform::HitTestMetrics hit;
    layout_->HitTestTextPosition(position_, trailing_ != 0, &x, &y, &hit);
    float height = hit.height;
    if (height <= 0) {
        Platform::TextMetrics metrics;
        layout_->GetMetrics(&metrics);
        height = metrics.lineCount ? metrics.height / static_cast<float>(metrics.lineCount) : 0.0f;
    }
    const float left = x - kCaretWidth / 2.0f + box_.left - 0.5f;
    const float right = left + kCaretWidth * scale_ + 0.5f;
    const float top = y + box_.top;
    return { left, top, right, top + height };
}

// Called with lock_ held. Sends the input method a rectangle that rises from the composition point
// by the caret's height in window pixels. It is skipped without a window or with a scale of 0 or
// less.
void TextEditor::UpdateCaret()
{
    // The input method shows its composition at the caret (window pixels).
    const Platform::RectF caret = CaretRectLocked();
    if (!window_ || scale_ <= 0) return;
    const Platform::Point2F at = CompositionPoint();
    const float height = (caret.bottom - caret.top) / scale_;
    Platform::SetInputMethodCaret(window_, { at.x, at.y - height, at.x + kCaretWidth, at.y });
}

// Maps canvas to window pixels by adding the box origin and offset_ and dividing by scale_. For
// example, x 10, box left 40, offset 50 and scale 2 give 50. A scale of 0 or less is treated as 1.
Platform::Point2F TextEditor::CompositionPoint()
{
    std::lock_guard lock(lock_);
    float x = 0;
    float y = 0;
    Platform::HitTestMetrics hit;
    layout_->HitTestTextPosition(position_, trailing_ != 0, &x, &y, &hit);
    const Platform::RectF caret = CaretRectLocked();
    const float scale = scale_ > 0 ? scale_ : 1.0f;
    return { (x + box_.left + offset_.x) / scale, (caret.bottom + offset_.y) / scale };
}

std::uint32_t TextEditor::CaretAnchor()
{
    std::lock_guard lock(lock_);
    return anchor_;
}

std::uint32_t TextEditor::CaretPosition()
{
    std::lock_guard lock(lock_);
    return position_ + trailing_;
}

Platform::RectF TextEditor::LayoutBox()
{
    std::lock_guard lock(lock_);
    return box_;
}

Platform::RectF TextEditor::CaretRect()
{
    std::lock_guard lock(lock_);
    return CaretRectLocked();
}

std::uint32_t TextEditor::CaretColor()
{
    std::lock_guard lock(lock_);
    return caretColor_;
}

HRESULT TextEditor::SetScale(float scale)
{
    std::lock_guard lock(lock_);
    // Nothing is recomputed here; the new scale takes effect at the next caret update or draw.
    scale_ = scale;
    return S_OK;
}

HRESULT TextEditor::SetOffset(float x, float y)
{
    std::lock_guard lock(lock_);
    offset_ = { x, y };
    return S_OK;
}

} // namespace Zivi
