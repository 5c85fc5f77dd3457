/*
 * Turns the drawing layer's colours and stroke styles into Qt colours, pens and stroke outlines.
 * MakePen builds a QPen and lets ApplyStyle set its caps, join, miter limit and dashes.
 * StrokeOutline strokes with that same pen through QPainterPathStroker, so a containment test sees
 * the shape that drawing covers.
 */
#include "platform/graphics/qt_conversions.h"

#include <QPainterPathStroker>
#include <algorithm>

#include "platform/graphics/solid_color_brush.h"
#include "platform/graphics/stroke_style.h"

namespace Platform {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Qt::PenCapStyle ToQt(CapStyle cap)
{
    switch (cap) {
    case CapStyle::Round:
        return Qt::RoundCap;
    case CapStyle::Square:
    case CapStyle::Triangle: // no triangle cap in Qt; square covers the same length
        return Qt::SquareCap;
    default:
        return Qt::FlatCap;
    }
}

Qt::PenJoinStyle ToQt(LineJoin join)
{
    switch (join) {
    case LineJoin::Bevel:
        return Qt::BevelJoin;
    case LineJoin::Round:
        return Qt::RoundJoin;
    case LineJoin::MiterOrBevel:
        // SvgMiterJoin turns a miter past the limit into a bevel, where Qt::MiterJoin would clip
        // it at the limit.
        return Qt::SvgMiterJoin;
    default:
        return Qt::MiterJoin;
    }
}

QList<qreal> DashPattern(const StrokeStyle &style)
{
    // Qt measures dash entries in pen widths, so {2, 2} is a dash two widths long and a gap of two
    // widths; a zero-length dash shows only through the caps.
    switch (style.Properties().dashStyle) {
    case DashStyle::Dash:
        return {2, 2};
    case DashStyle::Dot:
        return {0, 2};
    case DashStyle::DashDot:
        return {2, 2, 0, 2};
    case DashStyle::DashDotDot:
        return {2, 2, 0, 2, 0, 2};
    case DashStyle::Custom: {
        QList<qreal> pattern;
        for (float d : style.Dashes()) pattern.append(d);
        // Qt needs dash and gap pairs, so an odd custom list repeats its last entry: {3, 1, 2}
        // becomes {3, 1, 2, 2}.
        if (pattern.size() % 2 != 0) pattern.append(pattern.back());
        return pattern;
    }
    default:
        return {};
    }
}

void ApplyStyle(QPen *pen, const StrokeStyle *style)
{
    // Without a style the pen is flat-capped and mitred with a limit of 10.
    if (!style) {
        pen->setCapStyle(Qt::FlatCap);
        pen->setJoinStyle(Qt::MiterJoin);
        pen->setMiterLimit(10.0);
        return;
    }
    const StrokeStyleProperties &p = style->Properties();
    // Qt has one cap for both ends and the dashes; the start cap stands for all.
    pen->setCapStyle(ToQt(p.startCap));
    pen->setJoinStyle(ToQt(p.lineJoin));
    pen->setMiterLimit(p.miterLimit);
    const QList<qreal> pattern = DashPattern(*style);
    // An empty pattern, from a solid style or a custom style with no dashes, leaves the pen solid.
    if (!pattern.isEmpty()) {
        pen->setDashPattern(pattern);
        pen->setDashOffset(p.dashOffset);
    }
}

} // namespace

QColor ToQtColor(const ColorF &color, float opacity)
{
    return QColor::fromRgbF(Clamp01(color.r), Clamp01(color.g), Clamp01(color.b),
                            Clamp01(color.a) * Clamp01(opacity));
}

QColor BrushColor(const SolidColorBrush &brush)
{
    return ToQtColor(brush.GetColor(), brush.GetOpacity());
}

QPen MakePen(const QColor &color, float width, const StrokeStyle *style)
{
    QPen pen(color);
    pen.setWidthF(width);
    ApplyStyle(&pen, style);
    return pen;
}

QPainterPath StrokeOutline(const QPainterPath &path, float width, const StrokeStyle *style,
                           float flatteningTolerance)
{
    QPen pen = MakePen(Qt::black, width, style);
    QPainterPathStroker stroker(pen);
    // A zero or negative tolerance is raised to 0.01 before it is used as the curve threshold.
    stroker.setCurveThreshold(std::max(flatteningTolerance, 0.01f));
    QPainterPath outline = stroker.createStroke(path);
    // Winding fill keeps the places where the stroke overlaps itself inside the outline; odd-even
    // filling would cut them out.
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

} // namespace Platform
