/*
 * Implements the render target on a QPainter that draws into a shared QImage. BeginDraw opens the
 * painter, for a window target after picking a back buffer the window no longer holds. Each
 * drawing call checks Ready, keeps the first failure through Fail and draws with the state that
 * ApplyState rebuilds from the transform, the DPI, the antialias mode and the stack of clips and
 * layers. EndDraw unwinds the stack, ends the painter, presents a window frame and returns the
 * kept error. A layer with an opacity below 1 moves painting into its own image, and PopLayer
 * blends that image into the device beneath.
 */
#include "platform/graphics/render_target.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/graphics_factory.h"
#include "platform/graphics/graphics_status.h"
#include "platform/graphics/imaging_bitmap.h"
#include "platform/graphics/present_surface.h"
#include "platform/graphics/qt_conversions.h"

namespace Platform {

namespace {

// Larger bitmaps and targets are refused, as a graphics device would.
constexpr std::uint32_t kMaxPixelSide = 16384;

// Gives null only when a non-empty size cannot be allocated. A zero size gives an empty image,
// which is still returned, so zero-sized targets and bitmaps stay valid.
std::shared_ptr<QImage> NewPixels(SizeU size)
{
    auto image = std::make_shared<QImage>(static_cast<int>(size.width), static_cast<int>(size.height),
                                          QImage::Format_ARGB32_Premultiplied);
    if (image->isNull() && size.width && size.height) return nullptr;
    // A new QImage holds no defined pixels, so it is filled with transparent.
    image->fill(Qt::transparent);
    return image;
}

// A zero or negative DPI becomes 96.
float ValidDpi(float dpi) { return dpi > 0 ? dpi : 96.0f; }

} // namespace

// deviceClip is in device pixels and fixed when the entry is pushed; content stays null for clips
// and for opaque layers.
struct RenderTarget::StackEntry {
    bool isLayer = false;
    QRect deviceClip;
    float opacity = 1.0f;
    std::unique_ptr<QImage> content; // layers with an opacity below 1
};

RenderTarget::RenderTarget(Kind kind, std::shared_ptr<QImage> pixels, float dpiX, float dpiY,
                           PresentSurface *surface)
    : kind_(kind), pixels_(std::move(pixels)), dpiX_(ValidDpi(dpiX)), dpiY_(ValidDpi(dpiY)),
      surface_(surface)
{
}

RenderTarget::~RenderTarget()
{
    if (painter_) painter_->end();
}

HRESULT RenderTarget::GetFactory(ComPtr<GraphicsFactory> *out) const { return GetGraphicsFactory(out); }

bool RenderTarget::IsOccluded() const { return false; }

void RenderTarget::Fail(HRESULT hr)
{
    // Only the first failure of a frame is kept; later ones are dropped.
    if (SUCCEEDED(error_)) error_ = hr;
}

bool RenderTarget::Ready()
{
    if (painter_) return true;
    Fail(kGraphicsWrongState);
    return false;
}

Matrix3x2 RenderTarget::DeviceTransform() const
{
    // With the identity transform at 144 DPI the scale is 1.5, so 10 DIPs land on pixel 15.
    return transform_ * Matrix3x2::Scale(dpiX_ / 96.0f, dpiY_ / 96.0f);
}

QRect RenderTarget::DeviceClipOf(const RectF &rect, AntialiasMode) const
{
    // Both modes snap the clip to whole pixels: a pixel is inside when its centre is.
    const QRectF mapped = ToQt(DeviceTransform()).mapRect(ToQt(rect).normalized());
    // The ±1e9 bounds keep lround inside the int range. For a mapped left edge of 0.4 and right
    // edge of 10.6, the rectangle runs from 0 to 11, which takes pixel 10, whose centre 10.5 lies
    // inside.
    const int left = static_cast<int>(std::lround(std::max(mapped.left(), -1.0e9)));
    const int top = static_cast<int>(std::lround(std::max(mapped.top(), -1.0e9)));
    const int right = static_cast<int>(std::lround(std::min(mapped.right(), 1.0e9)));
    const int bottom = static_cast<int>(std::lround(std::min(mapped.bottom(), 1.0e9)));
    // An empty or inverted rectangle gives a null QRect, which ApplyState treats as clipping
    // everything away.
    if (right <= left || bottom <= top) return QRect();
    return QRect(left, top, right - left, bottom - top);
}

QImage *RenderTarget::CurrentDevice()
{
    // The topmost redirected layer receives the drawing; without one it goes to the target's
    // pixels.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (it->content) return it->content.get();
    return pixels_.get();
}

void RenderTarget::StartPainter(QImage *device)
{
    // A new QPainter starts with default state, so the transform, clip and hints are set again.
    painter_ = std::make_unique<QPainter>(device);
    ApplyState();
}

void RenderTarget::ApplyState()
{
    if (!painter_) return;
    // The clip rectangles are already in device pixels, and Qt reads a clip in the current
    // transform, so the transform is reset before the clip is set.
    painter_->resetTransform();
    if (stack_.empty()) {
        painter_->setClipping(false);
    } else {
        QRect clip = stack_.front().deviceClip;
        // The clip is the intersection of every entry, clips and layers alike.
        for (const StackEntry &entry : stack_) clip &= entry.deviceClip;
        // An empty rectangle still clips everything away.
        painter_->setClipRect(clip.isEmpty() ? QRect(-2, -2, 1, 1) : clip);
    }
    painter_->setTransform(ToQt(DeviceTransform()));
    painter_->setRenderHint(QPainter::Antialiasing, antialias_ == AntialiasMode::PerPrimitive);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

void RenderTarget::BeginDraw()
{
    // A second BeginDraw leaves the frame in progress running and only records the error.
    if (painter_) {
        Fail(kGraphicsWrongState);
        return;
    }
    error_ = S_OK;
    stack_.clear();
    // EndDraw has no painter to end here and returns this error.
    if (!pixels_ || pixels_->isNull()) {
        error_ = kGraphicsRecreateTarget;
        return;
    }
    if (kind_ == Kind::Window) ChooseBackBuffer();
    StartPainter(pixels_.get());
}

void RenderTarget::ChooseBackBuffer()
{
    // The window keeps the last presented frame until it shows the next one; drawing into it
    // would copy every pixel first. The other buffer, which the window has let go of, is drawn
    // into instead.
    if (!pixels_->isDetached()) {
        // A spare of the wrong size is replaced; it has never been presented, so its age is 0. If
        // the allocation fails, spare_ is null and no swap happens.
        if (!spare_ || spare_->size() != pixels_->size()) {
            spare_ = NewPixels(GetPixelSize());
            sparePresentedAt_ = 0;
        }
        // The buffers are swapped only when the window has let go of the spare too; otherwise
        // drawing goes into the shared pixels.
        if (spare_ && spare_->isDetached()) {
            std::swap(pixels_, spare_);
            std::swap(presentedAt_, sparePresentedAt_);
        }
    }
    // With presents_ at 5, a buffer presented at 5 has age 1, one presented at 4 has age 2 and one
    // never presented has age 0.
    bufferAge_ = presentedAt_ == 0 ? 0 : static_cast<int>(presents_ - presentedAt_ + 1);
}

HRESULT RenderTarget::EndDraw()
{
    if (!painter_) {
        // Without a painter, EndDraw returns the error from a failed BeginDraw, or
        // kGraphicsWrongState, and clears it for the next frame.
        const HRESULT hr = FAILED(error_) ? error_ : kGraphicsWrongState;
        error_ = S_OK;
        return hr;
    }
    if (!stack_.empty()) {
        Fail(kGraphicsWrongState);
        while (!stack_.empty()) stack_.back().isLayer ? PopLayer() : PopAxisAlignedClip();
    }
    painter_->end();
    painter_.reset();
    if (kind_ == Kind::Window) {
        // Counting starts at 1, which leaves 0 meaning never presented.
        presentedAt_ = ++presents_;
        // The surface keeps a shared copy, so at the next BeginDraw pixels_ is not detached and
        // ChooseBackBuffer looks for the other buffer.
        if (surface_) surface_->PresentImage(*pixels_);
    }
    const HRESULT hr = error_;
    error_ = S_OK;
    return hr;
}

void RenderTarget::SetTransform(const Matrix3x2 &transform)
{
    transform_ = transform;
    // Only the transform is updated; pushed clips keep the device rectangles worked out when they
    // were pushed.
    if (painter_) painter_->setTransform(ToQt(DeviceTransform()));
}

void RenderTarget::SetAntialiasMode(AntialiasMode mode)
{
    antialias_ = mode;
    if (painter_) painter_->setRenderHint(QPainter::Antialiasing, mode == AntialiasMode::PerPrimitive);
}

void RenderTarget::SetDpi(float dpiX, float dpiY)
{
    dpiX_ = ValidDpi(dpiX);
    dpiY_ = ValidDpi(dpiY);
    // Outside a frame ApplyState does nothing, and the new DPI takes effect at the next BeginDraw.
    ApplyState();
}

void RenderTarget::GetDpi(float *dpiX, float *dpiY) const
{
    if (dpiX) *dpiX = dpiX_;
    if (dpiY) *dpiY = dpiY_;
}

SizeU RenderTarget::GetPixelSize() const
{
    return {static_cast<std::uint32_t>(pixels_->width()), static_cast<std::uint32_t>(pixels_->height())};
}

SizeF RenderTarget::GetSize() const
{
    const SizeU pixels = GetPixelSize();
    // 300 pixels at 144 DPI are 200 DIPs.
    return {pixels.width * 96.0f / dpiX_, pixels.height * 96.0f / dpiY_};
}

std::uint32_t RenderTarget::GetMaximumBitmapSize() const { return kMaxPixelSide; }

HRESULT RenderTarget::Resize(SizeU pixelSize)
{
    // Imaging targets keep the bitmap they draw into, and no target can be resized during a frame.
    if (kind_ == Kind::Imaging || painter_) return kGraphicsWrongState;
    if (pixelSize.width > kMaxPixelSide || pixelSize.height > kMaxPixelSide) return kGraphicsInvalidCall;
    // Asking for the current size keeps the current pixels instead of clearing them.
    if (pixelSize == GetPixelSize()) return S_OK;
    auto pixels = NewPixels(pixelSize);
    if (!pixels) return E_OUTOFMEMORY;
    pixels_ = std::move(pixels);
    // The spare is dropped and both buffers count as never presented, so the next frame has age 0.
    spare_.reset();
    presentedAt_ = 0;
    sparePresentedAt_ = 0;
    return S_OK;
}

void RenderTarget::PushAxisAlignedClip(const RectF &clip, AntialiasMode mode)
{
    if (!Ready()) return;
    StackEntry entry;
    // The antialias mode is not used: both modes snap the clip to whole pixels.
    entry.deviceClip = DeviceClipOf(clip, mode);
    stack_.push_back(std::move(entry));
    ApplyState();
}

void RenderTarget::PopAxisAlignedClip()
{
    if (!Ready()) return;
    // The top entry must be a clip, which keeps pushes and pops nested.
    if (stack_.empty() || stack_.back().isLayer) {
        Fail(kGraphicsWrongState);
        return;
    }
    stack_.pop_back();
    ApplyState();
}

HRESULT RenderTarget::CreateLayer(ComPtr<Layer> *out)
{
    if (!out) return E_POINTER;
    *out = ComPtr<Layer>(new (std::nothrow) SharedObject<Layer>());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// The Layer object holds no state and is not used; the parameters alone shape the layer.
void RenderTarget::PushLayer(const LayerParameters &parameters, Layer *)
{
    if (!Ready()) return;
    StackEntry entry;
    entry.isLayer = true;
    entry.deviceClip = DeviceClipOf(parameters.contentBounds, AntialiasMode::PerPrimitive);
    entry.opacity = std::clamp(parameters.opacity, 0.0f, 1.0f);
    // A fully opaque layer works only as a clip and draws straight into the device.
    if (entry.opacity < 1.0f) {
        // Drawn apart and blended in at PopLayer.
        const QImage *device = CurrentDevice();
        // The layer's image matches the current device, which may itself be another layer's image.
        entry.content = std::make_unique<QImage>(device->size(), QImage::Format_ARGB32_Premultiplied);
        if (entry.content->isNull()) {
            // If the image cannot be made, the failure is recorded and the layer goes on as an
            // opaque one.
            Fail(E_OUTOFMEMORY);
            entry.content.reset();
        } else {
            entry.content->fill(Qt::transparent);
        }
    }
    const bool redirect = entry.content != nullptr;
    stack_.push_back(std::move(entry));
    if (redirect) {
        painter_->end();
        // StartPainter applies the state again, including this layer's clip, on the new image.
        StartPainter(stack_.back().content.get());
    } else {
        ApplyState();
    }
}

void RenderTarget::PopLayer()
{
    if (!Ready()) return;
    if (stack_.empty() || !stack_.back().isLayer) {
        Fail(kGraphicsWrongState);
        return;
    }
    // The entry is moved out before it is popped, so its image lives long enough to be blended.
    StackEntry entry = std::move(stack_.back());
    stack_.pop_back();
    if (!entry.content) {
        ApplyState();
        return;
    }
    painter_->end();
    // The new painter draws into the next redirected layer below, or into pixels_, and its state
    // leaves out the popped entry.
    StartPainter(CurrentDevice());
    painter_->save();
    painter_->resetTransform();
    painter_->setOpacity(entry.opacity);
    // Only the layer's clip rectangle is copied, in device pixels, because nothing outside it
    // could have been drawn.
    painter_->drawImage(entry.deviceClip.topLeft(), *entry.content, entry.deviceClip);
    painter_->restore();
}

HRESULT RenderTarget::CreateSolidColorBrush(const ColorF &color, ComPtr<SolidColorBrush> *out)
{
    if (!out) return E_POINTER;
    *out = ComPtr<SolidColorBrush>(new (std::nothrow) SharedObject<SolidColorBrush>(color));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT RenderTarget::CreateBitmap(SizeU pixelSize, const void *pixels, std::int32_t pitch,
                                   float dpiX, float dpiY, ComPtr<Bitmap> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // An oversized bitmap is refused as out of memory, as a device would refuse it.
    if (pixelSize.width > kMaxPixelSide || pixelSize.height > kMaxPixelSide) return E_OUTOFMEMORY;
    // Each row must hold width × 4 bytes: a width of 100 needs a pitch of at least 400 either way.
    // The 64-bit abs keeps INT32_MIN from overflowing.
    if (pixels && static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(pitch))) < pixelSize.width * 4)
        return E_INVALIDARG;
    auto image = NewPixels(pixelSize);
    if (!image) return E_OUTOFMEMORY;
    if (pixels) {
        const auto *base = static_cast<const unsigned char *>(pixels);
        // Row i starts at base + i × pitch, so a negative pitch walks upward from the top row.
        // Only width × 4 bytes are copied, and any row padding is left behind.
        for (std::uint32_t row = 0; row < pixelSize.height; ++row)
            std::memcpy(image->scanLine(static_cast<int>(row)),
                        base + static_cast<std::ptrdiff_t>(row) * pitch, std::size_t(pixelSize.width) * 4);
    }
    *out = ComPtr<Bitmap>(new (std::nothrow) SharedObject<Bitmap>(std::move(image), ValidDpi(dpiX), ValidDpi(dpiY)));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT RenderTarget::CreateBitmapFromImage(const QImage &image, ComPtr<Bitmap> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (image.isNull()) return E_INVALIDARG;
    if (std::uint32_t(image.width()) > kMaxPixelSide || std::uint32_t(image.height()) > kMaxPixelSide)
        return E_OUTOFMEMORY;
    auto pixels = std::make_shared<QImage>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // A failed conversion is treated as out of memory.
    if (pixels->isNull()) return E_OUTOFMEMORY;
    *out = ComPtr<Bitmap>(new (std::nothrow) SharedObject<Bitmap>(std::move(pixels), 96.0f, 96.0f));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT RenderTarget::CreateBitmapFromImagingBitmap(ImagingBitmap *source, ComPtr<Bitmap> *out)
{
    if (!out) return E_POINTER;
    if (!source) return E_INVALIDARG;
    // A copy: later drawing into the imaging bitmap does not show in this bitmap.
    QImage copy = source->Image();
    // detach forces the pixel copy now, while the imaging bitmap may still share the same data.
    copy.detach();
    return CreateBitmapFromImage(copy, out);
}

HRESULT RenderTarget::CreateCompatibleRenderTarget(SizeF desiredSize, ComPtr<RenderTarget> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    SizeU pixelSize = GetPixelSize();
    // When neither side is positive, the new target takes this target's pixel size.
    if (desiredSize.width > 0 || desiredSize.height > 0) {
        // A negative or NaN side fails this test and the call is refused.
        if (!(desiredSize.width >= 0 && desiredSize.height >= 0)) return E_INVALIDARG;
        // The 1e-3 slack stops float noise from adding a pixel: 125.00001 pixels round up to 125,
        // not 126.
        const float width = std::ceil(desiredSize.width * dpiX_ / 96.0f - 1e-3f);
        const float height = std::ceil(desiredSize.height * dpiY_ / 96.0f - 1e-3f);
        // Checked before the conversion: a size past the integer range would wrap round.
        if (!(width <= float(kMaxPixelSide) && height <= float(kMaxPixelSide))) return E_OUTOFMEMORY;
        // A zero side gives ceil(-0.001), which is -0, so the value is floored at 0 before the
        // unsigned conversion.
        pixelSize = {static_cast<std::uint32_t>(std::max(width, 0.0f)),
                     static_cast<std::uint32_t>(std::max(height, 0.0f))};
    }
    if (pixelSize.width > kMaxPixelSide || pixelSize.height > kMaxPixelSide) return E_OUTOFMEMORY;
    auto pixels = NewPixels(pixelSize);
    if (!pixels) return E_OUTOFMEMORY;
    *out = ComPtr<RenderTarget>(
        new (std::nothrow) SharedObject<RenderTarget>(Kind::Offscreen, std::move(pixels), dpiX_, dpiY_, nullptr));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT RenderTarget::GetBitmap(ComPtr<Bitmap> *out)
{
    if (!out) return E_POINTER;
    *out = ComPtr<Bitmap>(new (std::nothrow) SharedObject<Bitmap>(pixels_, dpiX_, dpiY_));
    return *out ? S_OK : E_OUTOFMEMORY;
}

QImage RenderTarget::PixelsNow() const { return *pixels_; }

void RenderTarget::Clear(const ColorF *color)
{
    if (!Ready()) return;
    painter_->save();
    painter_->resetTransform();
    // Source mode writes the colour, alpha included, instead of blending it; with the transform
    // reset, the whole device is covered except where the clips cut it.
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    // Inside a redirected layer only the layer's own image is cleared.
    painter_->fillRect(CurrentDevice()->rect(), color ? ToQtColor(*color) : QColor(Qt::transparent));
    painter_->restore();
}

void RenderTarget::StrokePath(const QPainterPath &path, SolidColorBrush *brush, float width,
                              StrokeStyle *style)
{
    if (!Ready()) return;
    if (!brush) {
        Fail(E_INVALIDARG);
        return;
    }
    painter_->setPen(MakePen(BrushColor(*brush), width, style));
    // Without NoBrush a closed path would also be filled with the last brush set.
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPath(path);
}

void RenderTarget::FillPath(const QPainterPath &path, SolidColorBrush *brush)
{
    if (!Ready()) return;
    if (!brush) {
        Fail(E_INVALIDARG);
        return;
    }
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(BrushColor(*brush));
    painter_->drawPath(path);
}

void RenderTarget::DrawLine(Point2F from, Point2F to, SolidColorBrush *brush, float width,
                            StrokeStyle *style)
{
    QPainterPath path(ToQt(from));
    path.lineTo(ToQt(to));
    StrokePath(path, brush, width, style);
}

void RenderTarget::DrawRectangle(const RectF &rect, SolidColorBrush *brush, float width,
                                 StrokeStyle *style)
{
    QPainterPath path;
    path.addRect(ToQt(rect));
    StrokePath(path, brush, width, style);
}

void RenderTarget::FillRectangle(const RectF &rect, SolidColorBrush *brush)
{
    QPainterPath path;
    path.addRect(ToQt(rect));
    FillPath(path, brush);
}

void RenderTarget::DrawEllipse(const Ellipse &ellipse, SolidColorBrush *brush, float width,
                               StrokeStyle *style)
{
    QPainterPath path;
    path.addEllipse(ToQt(ellipse.center), ellipse.radiusX, ellipse.radiusY);
    StrokePath(path, brush, width, style);
}

void RenderTarget::FillEllipse(const Ellipse &ellipse, SolidColorBrush *brush)
{
    QPainterPath path;
    path.addEllipse(ToQt(ellipse.center), ellipse.radiusX, ellipse.radiusY);
    FillPath(path, brush);
}

void RenderTarget::DrawGeometry(Geometry *geometry, SolidColorBrush *brush, float width,
                                StrokeStyle *style)
{
    // A null geometry is recorded as E_INVALIDARG even outside a frame, before any state check.
    if (!geometry) {
        Fail(E_INVALIDARG);
        return;
    }
    // Geometry gives separate paths for stroking and filling.
    StrokePath(geometry->StrokePath(), brush, width, style);
}

void RenderTarget::FillGeometry(Geometry *geometry, SolidColorBrush *brush)
{
    if (!geometry) {
        Fail(E_INVALIDARG);
        return;
    }
    FillPath(geometry->FillPath(), brush);
}

void RenderTarget::DrawBitmap(Bitmap *bitmap, const RectF *destination, float opacity,
                              BitmapInterpolation interpolation, const RectF *source)
{
    if (!Ready()) return;
    if (!bitmap) {
        Fail(E_INVALIDARG);
        return;
    }
    const SizeF size = bitmap->GetSize();
    // Without a destination the bitmap is drawn at its DIP size from the origin.
    const RectF to = destination ? *destination : RectF {0, 0, size.width, size.height};
    float bitmapDpiX = 96;
    float bitmapDpiY = 96;
    bitmap->GetDpi(&bitmapDpiX, &bitmapDpiY);
    const RectF from = source ? *source : RectF {0, 0, size.width, size.height};
    // The source rectangle goes from the bitmap's DIPs to its pixels: at 192 DPI a right edge of
    // 50 DIPs is pixel 100.
    const QRectF fromPixels(QPointF(from.left * bitmapDpiX / 96, from.top * bitmapDpiY / 96),
                            QPointF(from.right * bitmapDpiX / 96, from.bottom * bitmapDpiY / 96));
    // save and restore keep the opacity and smoothing hint from reaching later drawing.
    painter_->save();
    painter_->setOpacity(std::clamp(opacity, 0.0f, 1.0f));
    painter_->setRenderHint(QPainter::SmoothPixmapTransform,
                            interpolation == BitmapInterpolation::Linear);
    painter_->drawImage(ToQt(to), bitmap->Image(), fromPixels);
    painter_->restore();
}

void RenderTarget::DrawText(const QString &text, TextFormat *format, const RectF &layoutBox,
                            SolidColorBrush *brush, DrawTextOptions options)
{
    if (!Ready()) return;
    if (!format || !brush) {
        Fail(E_INVALIDARG);
        return;
    }
    // An inverted box gives a zero width or height instead of a negative one.
    ComPtr<TextLayout> layout(new (std::nothrow) SharedObject<TextLayout>(
        text, *format, std::max(0.0f, layoutBox.right - layoutBox.left),
        std::max(0.0f, layoutBox.bottom - layoutBox.top)));
    if (!layout) {
        Fail(E_OUTOFMEMORY);
        return;
    }
    DrawTextLayout({layoutBox.left, layoutBox.top}, layout.Get(), brush, options);
}

void RenderTarget::DrawTextLayout(Point2F origin, TextLayout *layout, SolidColorBrush *defaultBrush,
                                  DrawTextOptions options, const EffectColorResolver &resolver)
{
    if (!Ready()) return;
    if (!layout || !defaultBrush) {
        Fail(E_INVALIDARG);
        return;
    }
    painter_->save();
    // The text clip is intersected with the current clip in the current transform, and restore
    // removes it after the layout is drawn.
    if (options == DrawTextOptions::Clip)
        painter_->setClipRect(QRectF(origin.x, origin.y, layout->GetMaxWidth(), layout->GetMaxHeight()),
                              Qt::IntersectClip);
    ColorF colour = defaultBrush->GetColor();
    // The brush's opacity is folded into the colour's alpha, because the layout takes a colour and
    // not a brush.
    colour.a *= defaultBrush->GetOpacity();
    layout->Draw(painter_.get(), origin, colour, resolver);
    painter_->restore();
}

} // namespace Platform
