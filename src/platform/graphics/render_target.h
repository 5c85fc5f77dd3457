// A render target: draws into 32-bit premultiplied BGRA pixels (Format_ARGB32_Premultiplied,
// the B8G8R8A8 layout) with a transform, axis-aligned clips, layers and an antialias mode.
//
// Three kinds: a window target draws into a back buffer and hands each finished frame to its
// PresentSurface at EndDraw (two buffers take turns, so a frame the window still shows is
// never copied: the pixels found at BeginDraw are those of an earlier frame, see
// GetBackBufferAge); an offscreen target (made compatible with another, or on its own)
// keeps its pixels and shows them through GetBitmap; an imaging target draws straight into an
// ImagingBitmap. Coordinates are device-independent pixels: one DIP is DPI / 96 pixels.
//
// Drawing calls belong between BeginDraw and EndDraw. Errors are kept and reported by EndDraw,
// as the first failure of the frame. A target is not locked: callers serialise their use.
#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/graphics_types.h"
#include "platform/graphics/solid_color_brush.h"
#include "platform/graphics/stroke_style.h"
#include "platform/graphics/text_format.h"
#include "platform/graphics/text_layout.h"
#include "base/com_ptr.h"

class QPainter;

namespace Platform {

class GraphicsFactory;
class ImagingBitmap;
class PresentSurface;

// A layer is a resource pushed with its parameters; it only groups what is drawn inside.
class Layer : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("1E9D4A72-6B3C-4F8E-A5D1-3C7B9E2F4D89");
    using Interfaces = InterfaceList<Layer>;
};

struct LayerParameters {
    // Drawing outside these bounds (DIPs, in the current transform) is dropped.
    RectF contentBounds {-3.0e7f, -3.0e7f, 3.0e7f, 3.0e7f};
    // The layer's content is blended into the target with this opacity at PopLayer.
    float opacity = 1.0f;
};

enum class DrawTextOptions { None, Clip };

class RenderTarget : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("3A7E5B14-8C2D-4E6F-9B0A-4D8C1E3F5A9A");
    using Interfaces = InterfaceList<RenderTarget>;

    enum class Kind { Window, Offscreen, Imaging };

    RenderTarget(Kind kind, std::shared_ptr<QImage> pixels, float dpiX, float dpiY,
                 PresentSurface *surface);
    ~RenderTarget() override;

    Kind GetKind() const { return kind_; }
    HRESULT GetFactory(ComPtr<GraphicsFactory> *out) const;

    // --- frame ---
    void BeginDraw();
    // Ends the frame: the first error since BeginDraw, kGraphicsWrongState without BeginDraw
    // or with clips or layers still pushed (they are popped). A window target presents the
    // frame here.
    HRESULT EndDraw();
    bool IsDrawing() const { return painter_ != nullptr; }
    // Between BeginDraw and EndDraw: how many presents old the pixels being drawn over are.
    // A window target gives 1 when they are the last presented frame, 2 when they are the one
    // presented before it and 0 when they are new; only the parts that changed since then need
    // drawing again. Other kinds keep their pixels and give 1.
    int GetBackBufferAge() const { return bufferAge_; }
    // Whether the window cannot show anything now; always false for other kinds.
    bool IsOccluded() const;

    // --- state ---
    void SetTransform(const Matrix3x2 &transform);
    Matrix3x2 GetTransform() const { return transform_; }
    void SetAntialiasMode(AntialiasMode mode);
    AntialiasMode GetAntialiasMode() const { return antialias_; }
    void SetDpi(float dpiX, float dpiY);
    void GetDpi(float *dpiX, float *dpiY) const;
    SizeF GetSize() const;
    SizeU GetPixelSize() const;
    // The longest side, in pixels, of a bitmap or target this target makes or takes.
    std::uint32_t GetMaximumBitmapSize() const;
    // Window and offscreen targets: new pixels of that size (transparent). Bitmaps taken
    // before keep the old pixels.
    HRESULT Resize(SizeU pixelSize);

    // --- clips and layers (pushed and popped in nested order) ---
    void PushAxisAlignedClip(const RectF &clip, AntialiasMode mode);
    void PopAxisAlignedClip();
    HRESULT CreateLayer(ComPtr<Layer> *out);
    void PushLayer(const LayerParameters &parameters, Layer *layer);
    void PopLayer();

    // --- resources ---
    HRESULT CreateSolidColorBrush(const ColorF &color, ComPtr<SolidColorBrush> *out);
    // Pixels of premultiplied BGRA, row i at pixels + i × pitch (a negative pitch for
    // bottom-up rows, pixels pointing at the top row). Null pixels give a transparent bitmap.
    HRESULT CreateBitmap(SizeU pixelSize, const void *pixels, std::int32_t pitch, float dpiX,
                         float dpiY, ComPtr<Bitmap> *out);
    HRESULT CreateBitmapFromImagingBitmap(ImagingBitmap *source, ComPtr<Bitmap> *out);
    // Any QImage, converted to premultiplied BGRA; for the layer's own loaders.
    HRESULT CreateBitmapFromImage(const QImage &image, ComPtr<Bitmap> *out);
    // An offscreen target of desiredSize DIPs at this target's DPI (this target's size when
    // the size is zero).
    HRESULT CreateCompatibleRenderTarget(SizeF desiredSize, ComPtr<RenderTarget> *out);
    // The bitmap that shows this target's pixels (offscreen and imaging targets; the back
    // buffer of a window target).
    HRESULT GetBitmap(ComPtr<Bitmap> *out);

    // --- drawing ---
    // Replaces every pixel inside the clips with the colour (transparent when null),
    // regardless of the transform.
    void Clear(const ColorF *color);
    void Clear(const ColorF &color) { Clear(&color); }
    void DrawLine(Point2F from, Point2F to, SolidColorBrush *brush, float width = 1.0f,
                  StrokeStyle *style = nullptr);
    void DrawRectangle(const RectF &rect, SolidColorBrush *brush, float width = 1.0f,
                       StrokeStyle *style = nullptr);
    void FillRectangle(const RectF &rect, SolidColorBrush *brush);
    void DrawEllipse(const Ellipse &ellipse, SolidColorBrush *brush, float width = 1.0f,
                     StrokeStyle *style = nullptr);
    void FillEllipse(const Ellipse &ellipse, SolidColorBrush *brush);
    void DrawGeometry(Geometry *geometry, SolidColorBrush *brush, float width = 1.0f,
                      StrokeStyle *style = nullptr);
    void FillGeometry(Geometry *geometry, SolidColorBrush *brush);
    // Stretches the source rectangle (whole bitmap when null; in the bitmap's DIPs) over the
    // destination (the bitmap's size at the origin when null).
    void DrawBitmap(Bitmap *bitmap, const RectF *destination = nullptr, float opacity = 1.0f,
                    BitmapInterpolation interpolation = BitmapInterpolation::Linear,
                    const RectF *source = nullptr);
    // Lays the text out in the box with the format and draws it.
    void DrawText(const QString &text, TextFormat *format, const RectF &layoutBox,
                  SolidColorBrush *brush, DrawTextOptions options = DrawTextOptions::None);
    void DrawTextLayout(Point2F origin, TextLayout *layout, SolidColorBrush *defaultBrush,
                        DrawTextOptions options = DrawTextOptions::None,
                        const EffectColorResolver &resolver = {});

    // The pixels as drawn so far, for copies out of the target.
    QImage PixelsNow() const;

private:
    struct StackEntry;

    bool Ready(); // records kGraphicsWrongState outside BeginDraw
    void Fail(HRESULT hr);
    Matrix3x2 DeviceTransform() const; // user transform × DPI scale
    QRect DeviceClipOf(const RectF &rect, AntialiasMode mode) const;
    QImage *CurrentDevice();
    void StartPainter(QImage *device);
    void ApplyState();
    void StrokePath(const QPainterPath &path, SolidColorBrush *brush, float width, StrokeStyle *style);
    void FillPath(const QPainterPath &path, SolidColorBrush *brush);

    void ChooseBackBuffer();

    const Kind kind_;
    std::shared_ptr<QImage> pixels_;
    // Window targets: the other back buffer and the present each buffer last showed (counted
    // from 1; 0 for never).
    std::shared_ptr<QImage> spare_;
    std::uint64_t presents_ = 0;
    std::uint64_t presentedAt_ = 0;
    std::uint64_t sparePresentedAt_ = 0;
    int bufferAge_ = 1;
    float dpiX_;
    float dpiY_;
    PresentSurface *surface_;
    Matrix3x2 transform_;
    AntialiasMode antialias_ = AntialiasMode::PerPrimitive;
    std::unique_ptr<QPainter> painter_;
    std::vector<StackEntry> stack_;
    HRESULT error_ = S_OK;
};

} // namespace Platform
