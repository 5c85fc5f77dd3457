/*
 * One drawing step (line, arrow, ellipse, rectangle, text box, freehand stroke, eraser, erased
 * area, selection or image) is held as a list of points whose first and last entries span its box.
 * Input calls such as `AddPoint`, `Drag`, `HitTest` and `AppendChar` change the points, the text
 * or the interaction mode under `lock_`, and then `Rebuild` turns the points into an outline
 * geometry plus square handle geometries. `Render` draws from those built geometries, with brushes
 * and stroke styles made lazily on the target it is given. A freehand stroke in progress is
 * painted segment by segment into a private bitmap target; `Finish` turns its points into a path
 * and releases that bitmap. `DiscardDeviceResources` drops brushes, styles and imported bitmaps so
 * the next `Render` or `Rebuild` makes them again.
 */
#include "drawing/operations/draw_geometry_operation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing/operations/arrow_shape.h"
#include "drawing/operations/handle_positions.h"
#include "platform/graphics/bitmap_loader.h"
#include "platform/graphics/graphics_factory.h"
#include "base/log.h"

namespace Zivi {

namespace {

using Platform::AntialiasMode;
using Platform::ColorF;
using Platform::RectF;

// Tag at the start of the font-size line that `SetFont` writes to the log.
constexpr const char *kSourceName = "DrawGeometryOperation";
const ColorF kHandleColor = ColorF::FromRgb(0x8B0000);
const ColorF kFrameColor = ColorF::FromRgb(0xFFA500);
// Passed as the tolerance argument of every containment test in `HitTest`.
constexpr float kHitTolerance = 0.25f;

// Geometry failures go to the debugger output, as the status alone.
void ReportBuildFailure(HRESULT hr) { std::fprintf(stderr, "%x\n", static_cast<unsigned>(hr)); }

// Whether two fonts give the same text format at the same size.
bool SameTextFormat(const FontRecord &a, const FontRecord &b)
{
    // Whole arrays are compared, including any characters after a terminator; the font size is
    // compared separately by `SetFont`.
    return std::equal(std::begin(a.familyName), std::end(a.familyName), std::begin(b.familyName))
           && std::equal(std::begin(a.localeName), std::end(a.localeName), std::begin(b.localeName))
           && a.weight == b.weight && a.stretch == b.stretch && a.style == b.style;
}

// Start, end and dash caps all share one style, with a miter limit of 10 and no dash pattern.
HRESULT MakeStrokeStyle(Platform::CapStyle cap, Platform::LineJoin join,
                        ComPtr<Platform::StrokeStyle> *out)
{
    ComPtr<Platform::GraphicsFactory> factory;
    HRESULT hr = Platform::GetGraphicsFactory(&factory);
    if (FAILED(hr)) return hr;
    Platform::StrokeStyleProperties properties;
    properties.startCap = properties.endCap = properties.dashCap = cap;
    properties.lineJoin = join;
    properties.miterLimit = 10.0f;
    return factory->CreateStrokeStyle(properties, nullptr, 0, out);
}

// Corners are not ordered: `a` (10,10) and `b` (2,4) give left 10, top 10, right 2, bottom 4.
RectF RectFromCorners(Platform::Point2F a, Platform::Point2F b) { return {a.x, a.y, b.x, b.y}; }

} // namespace

// A success code that leaves the result null is turned into `E_FAIL`, so a caller can rely on a
// non-null object whenever `SUCCEEDED` holds.
HRESULT CreateDrawGeometryOperation(IImageOperation **out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    HRESULT hr = SharedObject<DrawGeometryOperation>::Create(out);
    if (SUCCEEDED(hr) && !*out) hr = E_FAIL;
    return hr;
}

HRESULT CreateDrawGeometryOperation(ComPtr<IImageOperation> *out)
{
    if (!out) return E_POINTER;
    return CreateDrawGeometryOperation(out->Put());
}

// A failure here leaves `textFactory_` null, and `SetFont` tries again.
DrawGeometryOperation::DrawGeometryOperation() { Platform::GetTextFactory(&textFactory_); }

// A single point is equal to itself, so one click gives neither an outline nor handles.
bool DrawGeometryOperation::FirstEqualsLast() const
{
    return points_.empty() || points_.front() == points_.back();
}

// Handle positions come from the first and last points only; with no points `handles_` stays
// empty.
void DrawGeometryOperation::RecomputeHandles()
{
    handles_.clear();
    if (points_.empty()) return;
    const auto positions = ComputeHandlePositions(points_.front(), points_.back());
    handles_.assign(positions.begin(), positions.end());
}

// The map is cleared first, so an early return or failure leaves no stale handles. Line and arrow
// handles are keyed by point index (0 and size − 1), and box handles by 0–7, and these keys are
// what `Drag` reads back from `activeHandle_`.
HRESULT DrawGeometryOperation::MakeHandleGeometries(Target *target)
{
    handleGeometries_.clear();
    if (!target) return E_POINTER;
    if (FirstEqualsLast()) return S_OK;
    ComPtr<Platform::GraphicsFactory> factory;
    HRESULT hr = target->GetFactory(&factory);
    if (FAILED(hr)) return hr;

    // At a scale of 2, a box handle is 20 units across and a text-box handle 12.
    const float half = (kind_ == OperationKind::TextBox ? 3.0f : 5.0f) * scale_;
    auto square = [&](int key, Point centre) {
        ComPtr<Platform::Geometry> geometry;
        const HRESULT made = factory->CreateRectangleGeometry(
            {centre.x - half, centre.y - half, centre.x + half, centre.y + half}, &geometry);
        if (SUCCEEDED(made)) handleGeometries_[key] = geometry;
        return made;
    };
    if (kind_ == OperationKind::Line || kind_ == OperationKind::Arrow) {
        hr = square(0, points_.front());
        if (SUCCEEDED(hr)) hr = square(static_cast<int>(points_.size() - 1), points_.back());
    } else if (HasBoxHandles(kind_)) {
        // Ensures eight positions exist before indexing, for example after a change of kind.
        if (handles_.size() != 8) RecomputeHandles();
        // The loop stops at the first failure; squares made before it stay in the map.
        for (int i = 0; i < 8 && SUCCEEDED(hr); ++i) hr = square(i, handles_[static_cast<std::size_t>(i)]);
    }
    return hr;
}

HRESULT DrawGeometryOperation::Rebuild(Target *target, bool finished)
{
    std::lock_guard guard(lock_);
    if (!target) return E_POINTER;
    ComPtr<Platform::GraphicsFactory> factory;
    HRESULT hr = target->GetFactory(&factory);
    if (FAILED(hr)) return hr;

    // A stroke being drawn keeps no outline: its private bitmap shows it.
    const bool freehandFinished = finished || finished_;
    // Every kind except an unfinished freehand stroke drops its outline, so an early return below
    // leaves none: `Render` then draws no body and `HitTest` finds no body hit.
    if (kind_ != OperationKind::Freehand || freehandFinished) outline_ = nullptr;

    switch (kind_) {
    case OperationKind::Freehand:
        return BuildFreehand(target, freehandFinished);
    case OperationKind::Arrow:
        return BuildArrow(target);
    case OperationKind::Line: {
        // The line is a single open segment from the first point to the last.
        if (FirstEqualsLast()) return S_OK;
        ComPtr<Platform::Geometry> path;
        ComPtr<Platform::GeometrySink> sink;
        hr = factory->CreatePathGeometry(&path);
        if (SUCCEEDED(hr)) hr = path->Open(&sink);
        if (SUCCEEDED(hr)) {
            sink->BeginFigure(points_.front(), Platform::FigureBegin::Filled);
            sink->AddLine(points_.back());
            sink->EndFigure(Platform::FigureEnd::Open);
            hr = sink->Close();
        }
        if (SUCCEEDED(hr)) outline_ = path;
        if (SUCCEEDED(hr)) hr = MakeHandleGeometries(target);
        return hr;
    }
    // Points (0,0) and (10,4) give centre (5,2) with radii 5 and 2; handles are made before the
    // ellipse.
    case OperationKind::Ellipse: {
        if (FirstEqualsLast()) return S_OK;
        hr = MakeHandleGeometries(target);
        if (FAILED(hr)) return hr;
        const Point a = points_.front();
        const Point b = points_.back();
        return factory->CreateEllipseGeometry(
            {{(a.x + b.x) / 2, (a.y + b.y) / 2}, std::fabs(b.x - a.x) / 2, std::fabs(b.y - a.y) / 2},
            &outline_);
    }
    case OperationKind::Rectangle:
    case OperationKind::TextBox:
    case OperationKind::Selection:
    case OperationKind::CutHole:
    case OperationKind::PastedImage:
    case OperationKind::ImportedImage: {
        if (FirstEqualsLast()) return S_OK;
        hr = MakeHandleGeometries(target);
        if (FAILED(hr)) return hr;
        // The bitmap is loaded once, for whichever side `fileTarget_` selects, onto the target
        // passed in.
        if (kind_ == OperationKind::ImportedImage && !importedPath_.isEmpty()) {
            ComPtr<Platform::Bitmap> &side = fileTarget_ ? importedFileBitmap_ : importedScreenBitmap_;
            if (!side) hr = Platform::LoadBitmapFromFile(target, importedPath_, 0, 0, &side);
            if (FAILED(hr)) return hr;
        }
        // A font that cannot be made leaves the box without text, not without its frame.
        const HRESULT fontResult = kind_ == OperationKind::TextBox ? SetFont(font_) : S_OK;
        hr = factory->CreateRectangleGeometry(RectFromCorners(points_.front(), points_.back()), &outline_);
        // A rectangle failure takes precedence over a font failure.
        return FAILED(hr) ? hr : fontResult;
    }
    // Eraser and erased-area steps build nothing: `Render` works from their points.
    default:
        return S_OK;
    }
}

HRESULT DrawGeometryOperation::BuildFreehand(Target *target, bool finished)
{
    HRESULT hr = S_OK;
    // The private target is made once per stroke, at the size of the target, and cleared before
    // the first segment is drawn into it.
    if (!freehandTarget_ && !finished) {
        hr = target->CreateCompatibleRenderTarget(target->GetSize(), &freehandTarget_);
        if (FAILED(hr)) {
            ReportBuildFailure(hr);
            return hr;
        }
        freehandTarget_->BeginDraw();
        freehandTarget_->Clear(nullptr);
        hr = freehandTarget_->EndDraw();
        if (FAILED(hr)) {
            ReportBuildFailure(hr);
            return hr;
        }
    }
    // On finishing, the points become one open polyline; a single point adds zero lines.
    if (finished && !points_.empty()) {
        ComPtr<Platform::GraphicsFactory> factory;
        ComPtr<Platform::Geometry> path;
        ComPtr<Platform::GeometrySink> sink;
        hr = target->GetFactory(&factory);
        if (SUCCEEDED(hr)) hr = factory->CreatePathGeometry(&path);
        if (SUCCEEDED(hr)) hr = path->Open(&sink);
        if (SUCCEEDED(hr)) {
            sink->BeginFigure(points_.front(), Platform::FigureBegin::Filled);
            sink->AddLines(points_.data() + 1, points_.size() - 1);
            sink->EndFigure(Platform::FigureEnd::Open);
            hr = sink->Close();
        }
        if (FAILED(hr)) {
            ReportBuildFailure(hr);
            return hr;
        }
        outline_ = path;
    }
    return hr;
}

HRESULT DrawGeometryOperation::BuildArrow(Target *target)
{
    ArrowShape shape;
    // Empty or coincident ends return success without changing the stored arrow or the outline.
    if (points_.empty() || !BuildArrowShape(points_.front(), points_.back(), strokeWidth_, &shape))
        return S_OK;
    HRESULT hr = MakeHandleGeometries(target);
    if (FAILED(hr)) return hr;
    arrowBase_ = shape.base;
    arrowTip_ = shape.tip;
    arrowOutline_ = shape.outline;

    const auto &o = arrowOutline_; // P, C1, C2, S1, S2, E1, E2
    ComPtr<Platform::GraphicsFactory> factory;
    ComPtr<Platform::Geometry> path;
    ComPtr<Platform::GeometrySink> sink;
    hr = target->GetFactory(&factory);
    if (SUCCEEDED(hr)) hr = factory->CreatePathGeometry(&path);
    if (SUCCEEDED(hr)) hr = path->Open(&sink);
    if (FAILED(hr)) return hr;
    // The polygon runs E1, S1, C1, P, C2, S2, E2 and closes back to E1: one shaft side, the head,
    // then the other shaft side.
    sink->SetFillMode(Platform::FillMode::Winding);
    sink->BeginFigure(o[5], Platform::FigureBegin::Filled);
    const Point around[] = {o[3], o[1], o[0], o[2], o[4], o[6]};
    sink->AddLines(around, std::size(around));
    sink->EndFigure(Platform::FigureEnd::Closed);
    hr = sink->Close();
    if (SUCCEEDED(hr)) outline_ = path;
    return hr;
}

// `AddPoint` calls this only while `freehandTarget_` exists; the brush belongs to that private
// target, not to the screen target.
HRESULT DrawGeometryOperation::DrawFreehandSegment(Point from, Point to)
{
    std::lock_guard guard(lock_);
    HRESULT hr = S_OK;
    if (!freehandStyle_) hr = MakeStrokeStyle(Platform::CapStyle::Round, Platform::LineJoin::Round, &freehandStyle_);
    if (SUCCEEDED(hr) && !freehandBrush_) hr = freehandTarget_->CreateSolidColorBrush(lineColor_, &freehandBrush_);
    if (FAILED(hr)) return hr;
    freehandTarget_->BeginDraw();
    freehandTarget_->DrawLine(from, to, freehandBrush_.Get(), strokeWidth_, freehandStyle_.Get());
    return freehandTarget_->EndDraw();
}

HRESULT DrawGeometryOperation::AddPoint(Target *target, float x, float y)
{
    std::lock_guard guard(lock_);
    const Point point {x, y};
    // The previous point is read before the new one is pushed, so the first point draws no
    // segment. That first call's `Rebuild` creates the private target, and the second point then
    // draws from the first.
    const Point previous = points_.empty() ? point : points_.back();
    // Once finished, points are no longer added, but handles and the outline are still rebuilt.
    if (!finished_) points_.push_back(point);
    if (TracksHandles(kind_)) RecomputeHandles();

    HRESULT hr = S_OK;
    if (kind_ == OperationKind::Freehand && !(point == previous) && freehandTarget_)
        hr = DrawFreehandSegment(previous, point);
    if (!points_.empty() && SUCCEEDED(hr)) hr = Rebuild(target, false);
    return hr;
}

void DrawGeometryOperation::FillHandles(Target *target)
{
    // Handles are drawn only while the step is not idle and after `Render` has made the handle
    // brush.
    if (handleGeometries_.empty() || mode_ == kInteractionIdle || !handleBrush_) return;
    for (const auto &[key, geometry] : handleGeometries_) target->FillGeometry(geometry.Get(), handleBrush_.Get());
}

HRESULT DrawGeometryOperation::Render(Target *target)
{
    std::lock_guard guard(lock_);
    if (!target) return E_POINTER;

    HRESULT hr = S_OK;
    if (!styleFlat_) hr = MakeStrokeStyle(Platform::CapStyle::Flat, Platform::LineJoin::Miter, &styleFlat_);
    if (!styleRound_) hr = MakeStrokeStyle(Platform::CapStyle::Round, Platform::LineJoin::Round, &styleRound_);
    // Brushes belong to the target passed here; `DiscardDeviceResources` and the colour setters
    // reset them so they are made again.
    if (SUCCEEDED(hr) && !lineBrush_) hr = target->CreateSolidColorBrush(lineColor_, &lineBrush_);
    if (SUCCEEDED(hr) && !fillBrush_) hr = target->CreateSolidColorBrush(fillColor_, &fillBrush_);
    if (SUCCEEDED(hr) && !handleBrush_) hr = target->CreateSolidColorBrush(kHandleColor, &handleBrush_);
    if (SUCCEEDED(hr) && !frameBrush_) hr = target->CreateSolidColorBrush(kFrameColor, &frameBrush_);
    if (FAILED(hr)) return hr;

    switch (kind_) {
    case OperationKind::Line:
        if (outline_) target->DrawGeometry(outline_.Get(), lineBrush_.Get(), strokeWidth_, styleRound_.Get());
        FillHandles(target);
        break;
    case OperationKind::Rectangle:
    case OperationKind::Ellipse:
        if (outline_) {
            target->FillGeometry(outline_.Get(), fillBrush_.Get());
            target->DrawGeometry(outline_.Get(), lineBrush_.Get(), strokeWidth_, styleFlat_.Get());
        }
        FillHandles(target);
        break;
    case OperationKind::Arrow:
        // `SetStrokeWidth` does not rebuild, so an arrow catches a new width here; the result of
        // `Rebuild` is not checked.
        if (strokeWidth_ != builtWidth_) {
            Rebuild(target, false);
            builtWidth_ = strokeWidth_;
        }
        if (outline_ && lineBrush_) {
            // The edge is stroked at `scale_` width with no style and then filled, so the outline
            // thickness follows the zoom.
            target->DrawGeometry(outline_.Get(), lineBrush_.Get(), scale_, nullptr);
            target->FillGeometry(outline_.Get(), lineBrush_.Get());
        }
        FillHandles(target);
        break;
    case OperationKind::Eraser: {
        const float s = strokeWidth_;
        for (const Point &p : points_) {
            // Each point clears a square of side 2s: s = 4 at (10,10) clears 6..14 on both axes.
            target->PushAxisAlignedClip({p.x - s, p.y - s, p.x + s, p.y + s}, AntialiasMode::Aliased);
            target->Clear(nullptr);
            target->PopAxisAlignedClip();
        }
        break;
    }
    case OperationKind::EraseArea:
    case OperationKind::CutHole:
        if (!points_.empty()) {
            target->PushAxisAlignedClip(RectFromCorners(points_.front(), points_.back()),
                                        AntialiasMode::PerPrimitive);
            target->Clear(nullptr);
            target->PopAxisAlignedClip();
        }
        break;
    case OperationKind::PastedImage: {
        // Pasted images choose their bitmap by `screenBitmap_`; imported ones choose by
        // `fileTarget_`.
        Platform::Bitmap *bitmap = screenBitmap_ ? pastedScreenBitmap_.Get() : pastedFileBitmap_.Get();
        if (bitmap && !points_.empty()) {
            const RectF box = RectFromCorners(points_.front(), points_.back());
            target->DrawBitmap(bitmap, &box, 1.0f, Platform::BitmapInterpolation::Linear);
        }
        break;
    }
    case OperationKind::ImportedImage: {
        Platform::Bitmap *bitmap = fileTarget_ ? importedFileBitmap_.Get() : importedScreenBitmap_.Get();
        if (bitmap && !points_.empty()) {
            const RectF box = RectFromCorners(points_.front(), points_.back());
            target->DrawBitmap(bitmap, &box, 1.0f, Platform::BitmapInterpolation::Linear);
        }
        FillHandles(target);
        break;
    }
    case OperationKind::TextBox: {
        // A text box needs at least two points.
        if (points_.size() <= 1) break;
        if (!handleGeometries_.empty() && mode_ != kInteractionIdle) {
            if (outline_) target->DrawGeometry(outline_.Get(), frameBrush_.Get(), 5.0f, styleFlat_.Get());
            FillHandles(target);
        }
        const Point a = points_.front();
        const Point b = points_.back();
        const float k = scale_;
        // Text is inset 2·scale from the first corner and 4·scale from the last, toward the inside
        // whichever way the box was dragged: (0,0) to (100,50) at scale 1 gives 2..96 by 2..46.
        const float left = b.x > a.x ? a.x + 2 * k : a.x - 2 * k;
        const float right = b.x > a.x ? b.x - 4 * k : b.x + 4 * k;
        const float top = b.y > a.y ? a.y + 2 * k : a.y - 2 * k;
        const float bottom = b.y > a.y ? b.y - 4 * k : b.y + 4 * k;
        const RectF box {std::min(left, right), std::min(top, bottom), std::max(left, right),
                         std::max(top, bottom)};
        target->PushAxisAlignedClip(box, AntialiasMode::PerPrimitive);
        if (textFormat_ && lineBrush_) {
            // The layout is kept while text, font and box size stay the same: redrawing a
            // page of committed text boxes then shapes no text again.
            const float width = box.right - box.left;
            const float height = box.bottom - box.top;
            if (!textLayout_ || textLayoutFormat_ != textFormat_ || textLayout_->GetText() != text_
                || textLayout_->GetMaxWidth() != width || textLayout_->GetMaxHeight() != height) {
                textLayout_ = nullptr;
                // On failure the layout stays null, so no text is drawn and the next `Render`
                // tries again.
                if (textFactory_
                    && SUCCEEDED(textFactory_->CreateTextLayout(text_, textFormat_.Get(), width, height, &textLayout_)))
                    textLayoutFormat_ = textFormat_;
            }
            if (textLayout_) target->DrawTextLayout({box.left, box.top}, textLayout_.Get(), lineBrush_.Get());
        }
        target->PopAxisAlignedClip();
        break;
    }
    case OperationKind::Freehand:
        // While drawing, the whole private bitmap is drawn at its own size from the origin; once
        // finished, the path is stroked instead.
        if (!finished_ && freehandTarget_) {
            ComPtr<Platform::Bitmap> bitmap;
            if (SUCCEEDED(freehandTarget_->GetBitmap(&bitmap))) {
                const Platform::SizeF size = bitmap->GetSize();
                const RectF box {0, 0, size.width, size.height};
                target->DrawBitmap(bitmap.Get(), &box, 1.0f, Platform::BitmapInterpolation::Linear);
            }
        } else if (finished_ && outline_) {
            target->DrawGeometry(outline_.Get(), lineBrush_.Get(), strokeWidth_, styleRound_.Get());
        }
        break;
    default:
        break;
    }
    return hr;
}

// Only the line and fill brushes are dropped; the handle and frame brushes are kept.
HRESULT DrawGeometryOperation::DiscardBrushes()
{
    std::lock_guard guard(lock_);
    lineBrush_ = nullptr;
    fillBrush_ = nullptr;
    return S_OK;
}

HRESULT DrawGeometryOperation::SetLineColor(float r, float g, float b, float a)
{
    std::lock_guard guard(lock_);
    // Dropping the brush makes the next `Render` create one in the new colour.
    lineBrush_ = nullptr;
    lineColor_ = {r, g, b, a};
    return S_OK;
}

HRESULT DrawGeometryOperation::SetFillColor(float r, float g, float b, float a)
{
    std::lock_guard guard(lock_);
    fillBrush_ = nullptr;
    fillColor_ = {r, g, b, a};
    return S_OK;
}

// Nothing is rebuilt; other kinds read the width when they draw, and arrows rebuild in `Render`.
HRESULT DrawGeometryOperation::SetStrokeWidth(float width)
{
    std::lock_guard guard(lock_);
    strokeWidth_ = width;
    return S_OK;
}

// Handle size depends on the scale, so the squares are remade. With a null target only the scale
// is stored and the old squares stay.
HRESULT DrawGeometryOperation::SetScale(float scale, Target *target)
{
    std::lock_guard guard(lock_);
    scale_ = scale;
    if (!target) return S_OK;
    handleGeometries_.clear();
    if (kind_ == OperationKind::Line || kind_ == OperationKind::Arrow || HasBoxHandles(kind_))
        return MakeHandleGeometries(target);
    return S_OK;
}

HRESULT DrawGeometryOperation::Rescale(Target *target, float scale, float ratioX, float ratioY)
{
    std::lock_guard guard(lock_);
    // Zero ratios are refused before any point changes. Otherwise x 100 with ratioX 2 becomes 50.
    if (ratioX == 0 || ratioY == 0) return E_INVALIDARG;
    for (Point &p : points_) {
        p.x /= ratioX;
        p.y /= ratioY;
    }
    RecomputeHandles();
    scale_ = scale;
    // The step is rebuilt as finished, so a freehand stroke gets its path outline.
    return points_.empty() ? S_OK : Rebuild(target, true);
}

HRESULT DrawGeometryOperation::UseFileTarget(Target *target, int useFileTarget)
{
    std::lock_guard guard(lock_);
    fileTarget_ = useFileTarget;
    // The rebuild loads the imported bitmap for the newly chosen side if it is missing.
    return points_.empty() ? S_OK : Rebuild(target, finished_ != 0);
}

// Neither handles nor the outline are rebuilt here; `MakeHandleGeometries` recomputes handles when
// their count is not eight.
HRESULT DrawGeometryOperation::SetKind(OperationKind kind)
{
    std::lock_guard guard(lock_);
    kind_ = kind;
    return S_OK;
}

HRESULT DrawGeometryOperation::GetKind(OperationKind *kind)
{
    if (!kind) return E_POINTER;
    std::lock_guard guard(lock_);
    *kind = kind_;
    return S_OK;
}

HRESULT DrawGeometryOperation::SetScreenBitmap(Platform::Bitmap *bitmap)
{
    std::lock_guard guard(lock_);
    pastedScreenBitmap_ = ComPtr<Platform::Bitmap>(bitmap);
    return S_OK;
}

// The kind must be set first: the path goes to the field of the current kind, and other kinds
// ignore it.
HRESULT DrawGeometryOperation::SetImagePath(const QString &path)
{
    std::lock_guard guard(lock_);
    if (kind_ == OperationKind::ImportedImage) importedPath_ = path;
    if (kind_ == OperationKind::PastedImage) pastedPath_ = path;
    return S_OK;
}

HRESULT DrawGeometryOperation::SetFileBitmap(Platform::Bitmap *bitmap, const QString &path)
{
    std::lock_guard guard(lock_);
    pastedFileBitmap_ = ComPtr<Platform::Bitmap>(bitmap);
    pastedPath_ = path;
    return S_OK;
}

HRESULT DrawGeometryOperation::LoadImages(Target *screenTarget, Target *fileTarget)
{
    std::lock_guard guard(lock_);
    HRESULT hr = S_OK;
    // A pasted image reloads both sides on every call, and the screen side loads only if the file
    // side succeeded. An imported image loads only the side in use, and only when it is missing.
    if (kind_ == OperationKind::PastedImage && !pastedPath_.isEmpty()) {
        hr = Platform::LoadBitmapFromFile(fileTarget, pastedPath_, 0, 0, &pastedFileBitmap_);
        if (SUCCEEDED(hr)) hr = Platform::LoadBitmapFromFile(screenTarget, pastedPath_, 0, 0, &pastedScreenBitmap_);
    } else if (kind_ == OperationKind::ImportedImage && !importedPath_.isEmpty()) {
        if (fileTarget_ && !importedFileBitmap_)
            hr = Platform::LoadBitmapFromFile(fileTarget, importedPath_, 0, 0, &importedFileBitmap_);
        else if (!fileTarget_ && !importedScreenBitmap_)
            hr = Platform::LoadBitmapFromFile(screenTarget, importedPath_, 0, 0, &importedScreenBitmap_);
    }
    return hr;
}

HRESULT DrawGeometryOperation::GetImagePath(QString *path)
{
    if (!path) return E_POINTER;
    std::lock_guard guard(lock_);
    // For other kinds `*path` is left as it was.
    if (kind_ == OperationKind::ImportedImage) *path = importedPath_;
    if (kind_ == OperationKind::PastedImage) *path = pastedPath_;
    return S_OK;
}

HRESULT DrawGeometryOperation::GetScreenBitmap(Platform::Bitmap **bitmap)
{
    if (!bitmap) return E_POINTER;
    std::lock_guard guard(lock_);
    *bitmap = pastedScreenBitmap_.Get();
    return S_OK;
}

HRESULT DrawGeometryOperation::Drag(Target *target, float dx, float dy)
{
    std::lock_guard guard(lock_);
    // Moving shifts every point. Resizing a box moves the coordinates of the first or last point
    // named by the handle: handle 3 with dx 5 moves only `last.x`.
    if (mode_ == kInteractionMoving) {
        for (Point &p : points_) {
            p.x += dx;
            p.y += dy;
        }
        if (TracksHandles(kind_)) RecomputeHandles();
    } else if (mode_ == kInteractionResizing && !points_.empty()) {
        Point &first = points_.front();
        Point &last = points_.back();
        if (HasBoxHandles(kind_)) {
            switch (activeHandle_) {
            case 0: first.x += dx; first.y += dy; break;
            case 1: first.y += dy; break;
            case 2: last.x += dx; first.y += dy; break;
            case 3: last.x += dx; break;
            case 4: last.x += dx; last.y += dy; break;
            case 5: last.y += dy; break;
            case 6: first.x += dx; last.y += dy; break;
            case 7: first.x += dx; break;
            default: break;
            }
            RecomputeHandles();
        } else if (activeHandle_ >= 0 && static_cast<std::size_t>(activeHandle_) < points_.size()) {
            points_[static_cast<std::size_t>(activeHandle_)].x += dx;
            points_[static_cast<std::size_t>(activeHandle_)].y += dy;
        }
    }
    return points_.empty() ? S_OK : Rebuild(target, false);
}

int DrawGeometryOperation::HitTest(Target *target, float x, float y, int pressed, int *cursor)
{
    std::lock_guard guard(lock_);
    // The target's transform is applied to the shape for the containment tests.
    const Platform::Matrix3x2 transform = target ? target->GetTransform() : Platform::Matrix3x2 {};
    const Point point {x, y};
    bool hit = false;
    if (outline_) {
        bool inside = false;
        // Lines and text boxes are hit on their stroke widened by 10, not on their fill.
        if (kind_ == OperationKind::Line || kind_ == OperationKind::TextBox)
            outline_->StrokeContainsPoint(point, strokeWidth_ + 10, nullptr, &transform, kHitTolerance, &inside);
        else
            outline_->FillContainsPoint(point, &transform, kHitTolerance, &inside);
        if (inside) {
            hit = true;
            // A body hit enters moving mode only when pressed; the handle loop below runs
            // afterwards and sets resizing even on hover, overriding a body hit.
            if (pressed) mode_ = kInteractionMoving;
            if (cursor) *cursor = pressed ? kCursorBodyPressed : kCursorBodyHover;
        }
    }
    for (const auto &[key, geometry] : handleGeometries_) {
        bool inside = false;
        geometry->FillContainsPoint(point, &transform, kHitTolerance, &inside);
        if (inside) {
            hit = true;
            mode_ = kInteractionResizing;
            activeHandle_ = key;
            if (cursor) *cursor = kCursorHandle;
            // The first handle that contains the point wins.
            break;
        }
    }
    return hit ? 1 : 0;
}

HRESULT DrawGeometryOperation::GetPoints(std::vector<Point> *points)
{
    if (!points) return E_POINTER;
    std::lock_guard guard(lock_);
    // With no points, `*points` is left as it was rather than cleared; `GetHandles` does the same.
    if (!points_.empty()) *points = points_;
    return S_OK;
}

HRESULT DrawGeometryOperation::SetText(const QString &text)
{
    std::lock_guard guard(lock_);
    text_ = text;
    return S_OK;
}

HRESULT DrawGeometryOperation::AppendChar(char16_t character, std::uint32_t repeat)
{
    std::lock_guard guard(lock_);
    // Only the low 16 bits of `repeat` count. Character 8 removes one character per repeat, and 9
    // and 27 are dropped; `'a'` repeated 3 times appends "aaa".
    for (std::uint32_t i = 0; i < (repeat & 0xFFFFu); ++i) {
        if (character == 8) {
            if (!text_.isEmpty()) text_.chop(1);
        } else if (character != 9 && character != 27) {
            text_.append(QChar(character));
        }
    }
    return S_OK;
}

HRESULT DrawGeometryOperation::GetHandles(std::vector<Point> *handles)
{
    if (!handles) return E_POINTER;
    std::lock_guard guard(lock_);
    if (!handles_.empty()) *handles = handles_;
    return S_OK;
}

HRESULT DrawGeometryOperation::SetSelected(int selected)
{
    std::lock_guard guard(lock_);
    // This overrides moving or resizing and turns handle drawing on or off.
    mode_ = selected ? kInteractionSelected : kInteractionIdle;
    return S_OK;
}

HRESULT DrawGeometryOperation::UseScreenBitmap(int useScreenBitmap)
{
    std::lock_guard guard(lock_);
    screenBitmap_ = useScreenBitmap;
    return S_OK;
}

HRESULT DrawGeometryOperation::SetFont(const FontRecord &font)
{
    std::lock_guard guard(lock_);
    font_ = font;
    HRESULT hr = S_OK;
    if (!textFactory_) hr = Platform::GetTextFactory(&textFactory_);
    if (FAILED(hr)) return hr;
    // Points are converted at `kCanvasFontDpi`; a dpi of 144, for example, turns 12 points into
    // 24.
    const float size = kCanvasFontDpi * font_.size / 72.0f;
    ComPtr<Platform::TextFormat> format;
    hr = textFactory_->CreateTextFormat(font_.Family(), font_.weight, static_cast<Platform::FontStyle>(font_.style),
                                        font_.stretch, size, font_.Locale(), &format);
    if (FAILED(hr)) return hr;
    // A text box remakes its format on every rebuild (each move of a drag): only a font other
    // than the last one made is worth a line.
    const bool newFont = !textFormat_ || size != formatSize_ || !SameTextFormat(font_, formatFont_);
    textFormat_ = format;
    formatFont_ = font_;
    formatSize_ = size;
    if (newFont) WriteLog("%s:%d:Text fontSize = %f", kSourceName, __LINE__, static_cast<double>(size));
    return S_OK;
}

// Pasted bitmaps, the private freehand target and brush, and the built geometries are kept.
HRESULT DrawGeometryOperation::DiscardDeviceResources()
{
    std::lock_guard guard(lock_);
    handleBrush_ = nullptr;
    frameBrush_ = nullptr;
    lineBrush_ = nullptr;
    fillBrush_ = nullptr;
    importedScreenBitmap_ = nullptr;
    importedFileBitmap_ = nullptr;
    styleFlat_ = nullptr;
    styleRound_ = nullptr;
    return S_OK;
}

HRESULT DrawGeometryOperation::Finish(Target *target)
{
    std::lock_guard guard(lock_);
    HRESULT hr = S_OK;
    // `Rebuild` receives `finished` as true directly, because `finished_` is set only afterwards.
    // Releasing the private target makes `Render` stroke the path from then on.
    if (!points_.empty()) hr = Rebuild(target, true);
    finished_ = 1;
    freehandTarget_ = nullptr;
    return hr;
}

HRESULT DrawGeometryOperation::GetBounds(std::vector<Point> *bounds)
{
    if (!bounds) return E_POINTER;
    std::lock_guard guard(lock_);
    if (points_.empty()) return S_OK;
    const Point a = points_.front();
    const Point b = points_.back();
    const Point low {std::min(a.x, b.x), std::min(a.y, b.y)};
    const Point high {std::max(a.x, b.x), std::max(a.y, b.y)};
    const float s = strokeWidth_;
    switch (kind_) {
    // Arrow bounds come from the stored outline points, padded by 3 on every side.
    case OperationKind::Arrow: {
        Point lo = arrowOutline_[0];
        Point hi = arrowOutline_[0];
        for (const Point &p : arrowOutline_) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        *bounds = {{lo.x - 3, lo.y - 3}, {hi.x + 3, hi.y + 3}};
        break;
    }
    case OperationKind::Line:
    case OperationKind::Rectangle:
    case OperationKind::Ellipse:
        *bounds = {{low.x - s / 2, low.y - s / 2}, {high.x + s / 2 + 3, high.y + s / 2 + 3}};
        break;
    case OperationKind::TextBox:
        *bounds = {low, high};
        break;
    // Other kinds leave `*bounds` as it was.
    default:
        break;
    }
    return S_OK;
}

} // namespace Zivi
