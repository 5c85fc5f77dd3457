// Conversions between the drawing layer's value types and Qt's. Used only inside the layer.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include "platform/graphics/graphics_types.h"

namespace Platform {

class StrokeStyle;
class SolidColorBrush;

inline QPointF ToQt(Point2F p) { return {p.x, p.y}; }
inline QRectF ToQt(const RectF &r) { return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)); }
inline QTransform ToQt(const Matrix3x2 &m) { return QTransform(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy); }
inline Matrix3x2 FromQt(const QTransform &t)
{
    return {static_cast<float>(t.m11()), static_cast<float>(t.m12()), static_cast<float>(t.m21()),
            static_cast<float>(t.m22()), static_cast<float>(t.dx()), static_cast<float>(t.dy())};
}
inline RectF FromQt(const QRectF &r)
{
    return {static_cast<float>(r.left()), static_cast<float>(r.top()), static_cast<float>(r.right()),
            static_cast<float>(r.bottom())};
}

// Channels clamped to 0..1, alpha multiplied by the opacity.
QColor ToQtColor(const ColorF &color, float opacity = 1.0f);
QColor BrushColor(const SolidColorBrush &brush);

// A pen of the given width in the style's caps, join and dashes (a flat-capped, mitred,
// solid line without a style).
QPen MakePen(const QColor &color, float width, const StrokeStyle *style);

// The outline that a stroke of this width and style covers, for containment tests.
QPainterPath StrokeOutline(const QPainterPath &path, float width, const StrokeStyle *style,
                           float flatteningTolerance);

} // namespace Platform
