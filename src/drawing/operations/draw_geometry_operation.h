// DrawGeometryOperation: one annotation object. It keeps the points the user gave it, builds
// a geometry from them, draws itself into a screen or file target, hit-tests, and moves or
// resizes when its handles are dragged.
//
// Lock order: the draw device's lock, the committed layer's, then this operation's own
// recursive lock, which is taken last and held while nothing of the program is called.
#pragma once

#include <array>
#include <map>
#include <mutex>

#include "drawing/operations/draw_geometry_operation_interface.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/solid_color_brush.h"
#include "platform/graphics/stroke_style.h"
#include "platform/graphics/text_factory.h"
#include "base/shared_object.h"

namespace Zivi {

class DrawGeometryOperation : public IDrawGeometryOperation, public IImageOperation {
public:
    using Interfaces = InterfaceList<IDrawGeometryOperation, IImageOperation>;
    DOCUVIO_UNKNOWN_OVERRIDES

    DrawGeometryOperation();

    HRESULT Render(Target *target) override;
    HRESULT DiscardBrushes() override;
    HRESULT AddPoint(Target *target, float x, float y) override;
    HRESULT SetLineColor(float r, float g, float b, float a) override;
    HRESULT SetFillColor(float r, float g, float b, float a) override;
    HRESULT SetStrokeWidth(float width) override;
    HRESULT SetScale(float scale, Target *target) override;
    HRESULT Rescale(Target *target, float scale, float ratioX, float ratioY) override;
    HRESULT UseFileTarget(Target *target, int useFileTarget) override;
    HRESULT SetKind(OperationKind kind) override;
    HRESULT GetKind(OperationKind *kind) override;
    HRESULT SetScreenBitmap(Platform::Bitmap *bitmap) override;
    HRESULT SetImagePath(const QString &path) override;
    HRESULT SetFileBitmap(Platform::Bitmap *bitmap, const QString &path) override;
    HRESULT LoadImages(Target *screenTarget, Target *fileTarget) override;
    HRESULT GetImagePath(QString *path) override;
    HRESULT GetScreenBitmap(Platform::Bitmap **bitmap) override;
    HRESULT Drag(Target *target, float dx, float dy) override;
    int HitTest(Target *target, float x, float y, int pressed, int *cursor) override;
    HRESULT GetPoints(std::vector<Point> *points) override;
    HRESULT SetText(const QString &text) override;
    HRESULT AppendChar(char16_t character, std::uint32_t repeat) override;
    HRESULT GetHandles(std::vector<Point> *handles) override;
    HRESULT SetSelected(int selected) override;
    HRESULT UseScreenBitmap(int useScreenBitmap) override;
    HRESULT SetFont(const FontRecord &font) override;
    HRESULT DiscardDeviceResources() override;
    HRESULT Finish(Target *target) override;
    HRESULT GetBounds(std::vector<Point> *bounds) override;

private:
    bool FirstEqualsLast() const;
    void RecomputeHandles();
    HRESULT MakeHandleGeometries(Target *target);
    HRESULT Rebuild(Target *target, bool finished);
    HRESULT BuildFreehand(Target *target, bool finished);
    HRESULT BuildArrow(Target *target);
    HRESULT DrawFreehandSegment(Point from, Point to);
    void FillHandles(Target *target);

    // Released in reverse order of declaration.
    ComPtr<Platform::StrokeStyle> styleFlat_;
    ComPtr<Platform::StrokeStyle> styleRound_;
    ComPtr<Platform::Geometry> outline_;
    ComPtr<Platform::SolidColorBrush> lineBrush_;
    ComPtr<Platform::SolidColorBrush> fillBrush_;
    ComPtr<Platform::TextFactory> textFactory_;
    OperationKind kind_ = OperationKind::None;
    ComPtr<Target> freehandTarget_;
    ComPtr<Platform::SolidColorBrush> freehandBrush_;
    ComPtr<Platform::StrokeStyle> freehandStyle_;
    Platform::ColorF lineColor_ {0, 0, 0, 1};
    Platform::ColorF fillColor_ {0, 0, 0, 1};
    float strokeWidth_ = 1;
    float scale_ = 1;
    float builtWidth_ = 1;
    ComPtr<Platform::SolidColorBrush> handleBrush_;
    ComPtr<Platform::SolidColorBrush> frameBrush_;
    ComPtr<Platform::Bitmap> pastedScreenBitmap_;
    ComPtr<Platform::Bitmap> pastedFileBitmap_;
    ComPtr<Platform::Bitmap> importedScreenBitmap_;
    ComPtr<Platform::Bitmap> importedFileBitmap_;
    std::vector<Point> points_;
    std::vector<Point> handles_;
    std::map<int, ComPtr<Platform::Geometry>> handleGeometries_;
    int mode_ = kInteractionSelected;
    int activeHandle_ = 0;
    std::recursive_mutex lock_;
    QString text_;
    QString importedPath_;
    QString pastedPath_;
    ComPtr<Platform::TextFormat> textFormat_;
    FontRecord font_ {};
    // The font and size (pixels) textFormat_ was made for.
    FontRecord formatFont_ {};
    float formatSize_ = 0;
    Point arrowBase_ {};
    Point arrowTip_ {};
    int fileTarget_ = 0;
    int screenBitmap_ = 0;
    int finished_ = 0;
    std::array<Point, 7> arrowOutline_ {};
    // The text box's last layout and the format it was made with.
    ComPtr<Platform::TextLayout> textLayout_;
    ComPtr<Platform::TextFormat> textLayoutFormat_;
};

} // namespace Zivi
