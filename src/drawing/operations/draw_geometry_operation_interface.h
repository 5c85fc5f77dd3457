// The interfaces of one annotation object on a page (a stroke, a shape, a text box, an image).
// Lists of operations hold IImageOperation and ask for IDrawGeometryOperation to call one.
// All coordinates are canvas pixels.
#pragma once

#include <QString>
#include <vector>

#include "drawing/operations/font_record.h"
#include "drawing/operations/operation_kind.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphics_types.h"
#include "platform/graphics/render_target.h"
#include "base/com_ptr.h"

namespace Zivi {

struct IImageOperation : IUnknown {
    static constexpr IID kIid = MakeGuid("8D4D6824-63E7-4BC9-A8E8-15ED1FD63F0E");
};

struct IDrawGeometryOperation : IUnknown {
    static constexpr IID kIid = MakeGuid("17A76C82-5618-451F-A3D3-CEEC1A503749");

    using Target = Platform::RenderTarget;
    using Point = Platform::Point2F;

    // Draws into the target; the first failed resource creation stops it and is returned.
    virtual HRESULT Render(Target *target) = 0;
    virtual HRESULT DiscardBrushes() = 0;
    // Appends a point (until finished) and rebuilds. An unfinished freehand stroke must be
    // given the same target here and in Render: its private bitmap matches that target.
    virtual HRESULT AddPoint(Target *target, float x, float y) = 0;
    virtual HRESULT SetLineColor(float r, float g, float b, float a) = 0;
    virtual HRESULT SetFillColor(float r, float g, float b, float a) = 0;
    virtual HRESULT SetStrokeWidth(float width) = 0;
    // Canvas pixels per window pixel; with a target the handle squares are remade.
    virtual HRESULT SetScale(float scale, Target *target) = 0;
    // Divides the points by the ratios (old canvas size / new), stores the scale, rebuilds
    // as finished.
    virtual HRESULT Rescale(Target *target, float scale, float ratioX, float ratioY) = 0;
    virtual HRESULT UseFileTarget(Target *target, int useFileTarget) = 0;
    virtual HRESULT SetKind(OperationKind kind) = 0;
    virtual HRESULT GetKind(OperationKind *kind) = 0;
    virtual HRESULT SetScreenBitmap(Platform::Bitmap *bitmap) = 0;
    virtual HRESULT SetImagePath(const QString &path) = 0;
    virtual HRESULT SetFileBitmap(Platform::Bitmap *bitmap, const QString &path) = 0;
    virtual HRESULT LoadImages(Target *screenTarget, Target *fileTarget) = 0;
    virtual HRESULT GetImagePath(QString *path) = 0;
    // The pasted screen-side bitmap, without an added reference.
    virtual HRESULT GetScreenBitmap(Platform::Bitmap **bitmap) = 0;
    virtual HRESULT Drag(Target *target, float dx, float dy) = 0;
    // 1 on a hit of the body or a handle, else 0. On a hit, *cursor (when given) is set to
    // the cursor icon to show: kCursorBodyPressed, kCursorBodyHover or kCursorHandle.
    virtual int HitTest(Target *target, float x, float y, int pressed, int *cursor) = 0;
    // Copies; the vector is left as it was when there are none.
    virtual HRESULT GetPoints(std::vector<Point> *points) = 0;
    virtual HRESULT SetText(const QString &text) = 0;
    // Typed characters: 8 removes the last character, 9 and 27 are ignored, others appended,
    // (repeat mod 65536) times.
    virtual HRESULT AppendChar(char16_t character, std::uint32_t repeat) = 0;
    virtual HRESULT GetHandles(std::vector<Point> *handles) = 0;
    virtual HRESULT SetSelected(int selected) = 0;
    virtual HRESULT UseScreenBitmap(int useScreenBitmap) = 0;
    virtual HRESULT SetFont(const FontRecord &font) = 0;
    virtual HRESULT DiscardDeviceResources() = 0;
    // End of input: builds the final geometry; later AddPoint calls append nothing.
    virtual HRESULT Finish(Target *target) = 0;
    // Minimum and maximum corner (two points) for arrows, lines, rectangles, ellipses and
    // text boxes; other kinds leave the vector as it was.
    virtual HRESULT GetBounds(std::vector<Point> *bounds) = 0;
};

// A new operation of kind None, selected, without points.
HRESULT CreateDrawGeometryOperation(IImageOperation **out);
HRESULT CreateDrawGeometryOperation(ComPtr<IImageOperation> *out);

} // namespace Zivi
