// Shapes that can be filled, stroked and hit-tested: rectangles, ellipses and paths.
#pragma once

#include <QPainterPath>
#include <mutex>

#include "platform/graphics/graphics_types.h"
#include "base/com_ptr.h"
#include "base/shared_object.h"

namespace Platform {

class StrokeStyle;
class GeometrySink;

// Default flattening tolerance of containment tests, in device-independent pixels.
inline constexpr float kDefaultFlatteningTolerance = 0.25f;

class Geometry : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("C3D7E95A-1B42-4F6E-8A1D-2E9B7C4F6A23");
    using Interfaces = InterfaceList<Geometry>;

    enum class Shape { Rectangle, Ellipse, Path };

    static HRESULT CreateRectangle(const RectF &rect, ComPtr<Geometry> *out);
    static HRESULT CreateEllipse(const Ellipse &ellipse, ComPtr<Geometry> *out);
    // An empty path, filled through Open.
    static HRESULT CreatePath(ComPtr<Geometry> *out);

    Shape GetShape() const { return shape_; }

    // Paths only, once: the sink that adds figures. E_UNEXPECTED for a shape or a path that
    // was opened before.
    HRESULT Open(ComPtr<GeometrySink> *out);

    // Whether the filled area (winding or alternate, as the path was built) contains the
    // point after the geometry is transformed by the matrix (null: identity).
    HRESULT FillContainsPoint(Point2F point, const Matrix3x2 *transform, float flatteningTolerance,
                              bool *contains) const;
    // Whether the stroke of that width and style contains the point.
    HRESULT StrokeContainsPoint(Point2F point, float strokeWidth, const StrokeStyle *style,
                                const Matrix3x2 *transform, float flatteningTolerance,
                                bool *contains) const;
    HRESULT GetBounds(const Matrix3x2 *transform, RectF *bounds) const;

    // In Qt's terms, for the render target: every figure (what a stroke draws) and the
    // filled figures only (hollow ones are stroked, never filled).
    QPainterPath StrokePath() const;
    QPainterPath FillPath() const;

protected:
    Geometry(Shape shape, QPainterPath path) : shape_(shape), stroke_(path), fill_(path) {}

private:
    friend class GeometrySink;
    void SetPaths(QPainterPath stroke, QPainterPath fill);

    const Shape shape_;
    mutable std::mutex mutex_;
    QPainterPath stroke_;
    QPainterPath fill_;
    bool opened_ = false;
};

// Builds the figures of a path geometry. Nothing reaches the geometry before Close.
class GeometrySink : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("4B9E2C61-7A3F-4E0D-B5C8-9F1A2D3E4B34");
    using Interfaces = InterfaceList<GeometrySink>;

    explicit GeometrySink(ComPtr<Geometry> target) : target_(std::move(target)) {}

    void SetFillMode(FillMode mode);
    void BeginFigure(Point2F start, FigureBegin begin);
    void AddLine(Point2F point);
    void AddLines(const Point2F *points, std::size_t count);
    void AddBezier(Point2F control1, Point2F control2, Point2F end);
    void EndFigure(FigureEnd end);
    // E_UNEXPECTED when a figure is still open or the sink was closed before.
    HRESULT Close();

private:
    ComPtr<Geometry> target_;
    QPainterPath all_;
    QPainterPath filled_;
    QPainterPath current_;
    bool inFigure_ = false;
    bool currentHollow_ = false;
    bool closed_ = false;
    bool failed_ = false;
};

} // namespace Platform
