/*
 * Rectangles and ellipses are built as a Qt painter path at creation; a path geometry starts empty
 * and gets its figures from one GeometrySink. The sink collects figures privately and hands both
 * the stroke path (every figure) and the fill path (filled figures only) to the geometry at Close.
 * The geometry's mutex guards these paths, so hit tests and bounds work on a consistent copy; the
 * sink's own state is not locked.
 */
#include "platform/graphics/geometry.h"

#include "platform/graphics/qt_conversions.h"

namespace Platform {

namespace {

QTransform TransformOrIdentity(const Matrix3x2 *transform)
{
    return transform ? ToQt(*transform) : QTransform();
}

} // namespace

HRESULT Geometry::CreateRectangle(const RectF &rect, ComPtr<Geometry> *out)
{
    if (!out) return E_POINTER;
    QPainterPath path;
    // For a rectangle or an ellipse, the stroke path and the fill path start as the same path.
    path.addRect(ToQt(rect));
    *out = ComPtr<Geometry>(new (std::nothrow) SharedObject<Geometry>(Shape::Rectangle, path));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT Geometry::CreateEllipse(const Ellipse &ellipse, ComPtr<Geometry> *out)
{
    if (!out) return E_POINTER;
    QPainterPath path;
    path.addEllipse(ToQt(ellipse.center), ellipse.radiusX, ellipse.radiusY);
    *out = ComPtr<Geometry>(new (std::nothrow) SharedObject<Geometry>(Shape::Ellipse, path));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT Geometry::CreatePath(ComPtr<Geometry> *out)
{
    if (!out) return E_POINTER;
    *out = ComPtr<Geometry>(new (std::nothrow) SharedObject<Geometry>(Shape::Path, QPainterPath()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT Geometry::Open(ComPtr<GeometrySink> *out)
{
    if (!out) return E_POINTER;
    {
        std::lock_guard lock(mutex_);
        // opened_ stays set even if that sink is never closed, so a path can be opened only once;
        // the sink holds a reference to the geometry until its Close.
        if (shape_ != Shape::Path || opened_) return E_UNEXPECTED;
        opened_ = true;
    }
    *out = ComPtr<GeometrySink>(new (std::nothrow) SharedObject<GeometrySink>(ComPtr<Geometry>(this)));
    return *out ? S_OK : E_OUTOFMEMORY;
}

QPainterPath Geometry::StrokePath() const
{
    std::lock_guard lock(mutex_);
    return stroke_;
}

QPainterPath Geometry::FillPath() const
{
    std::lock_guard lock(mutex_);
    return fill_;
}

void Geometry::SetPaths(QPainterPath stroke, QPainterPath fill)
{
    std::lock_guard lock(mutex_);
    stroke_ = std::move(stroke);
    fill_ = std::move(fill);
}

HRESULT Geometry::FillContainsPoint(Point2F point, const Matrix3x2 *transform, float,
                                    bool *contains) const
{
    if (!contains) return E_POINTER;
    // The transform is applied to the fill path itself, so the point is tested in the transformed
    // space.
    const QPainterPath shape = TransformOrIdentity(transform).map(FillPath());
    *contains = shape.contains(ToQt(point));
    return S_OK;
}

HRESULT Geometry::StrokeContainsPoint(Point2F point, float strokeWidth, const StrokeStyle *style,
                                      const Matrix3x2 *transform, float flatteningTolerance,
                                      bool *contains) const
{
    if (!contains) return E_POINTER;
    // The stroke is widened in the geometry's own space and then transformed, so a scaled
    // geometry has a scaled stroke, as it is drawn.
    const QPainterPath outline = StrokeOutline(StrokePath(), strokeWidth, style, flatteningTolerance);
    *contains = TransformOrIdentity(transform).map(outline).contains(ToQt(point));
    return S_OK;
}

HRESULT Geometry::GetBounds(const Matrix3x2 *transform, RectF *bounds) const
{
    if (!bounds) return E_POINTER;
    *bounds = FromQt(TransformOrIdentity(transform).map(StrokePath()).boundingRect());
    return S_OK;
}

void GeometrySink::SetFillMode(FillMode mode)
{
    // The rule goes on both collected paths, so strokes and fills agree.
    const Qt::FillRule rule = mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
    filled_.setFillRule(rule);
    all_.setFillRule(rule);
}

void GeometrySink::BeginFigure(Point2F start, FigureBegin begin)
{
    // Misuse, here a figure that is already open or a closed sink, only sets failed_; the call has
    // no effect and Close later reports E_UNEXPECTED.
    if (inFigure_ || closed_) {
        failed_ = true;
        return;
    }
    current_ = QPainterPath(ToQt(start));
    currentHollow_ = begin == FigureBegin::Hollow;
    inFigure_ = true;
}

void GeometrySink::AddLine(Point2F point)
{
    if (!inFigure_) {
        failed_ = true;
        return;
    }
    current_.lineTo(ToQt(point));
}

void GeometrySink::AddLines(const Point2F *points, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) AddLine(points[i]);
}

void GeometrySink::AddBezier(Point2F control1, Point2F control2, Point2F end)
{
    if (!inFigure_) {
        failed_ = true;
        return;
    }
    current_.cubicTo(ToQt(control1), ToQt(control2), ToQt(end));
}

void GeometrySink::EndFigure(FigureEnd end)
{
    if (!inFigure_) {
        failed_ = true;
        return;
    }
    if (end == FigureEnd::Closed) current_.closeSubpath();
    all_.addPath(current_);
    // A hollow figure goes into the stroke path only, so it is outlined but never filled or found
    // by FillContainsPoint.
    if (!currentHollow_) filled_.addPath(current_);
    current_ = QPainterPath();
    inFigure_ = false;
}

HRESULT GeometrySink::Close()
{
    // A sink that saw any misplaced call commits nothing; a good Close copies both paths into the
    // geometry once and then drops its reference.
    if (closed_ || inFigure_ || failed_) return E_UNEXPECTED;
    closed_ = true;
    target_->SetPaths(all_, filled_);
    target_ = nullptr;
    return S_OK;
}

} // namespace Platform
