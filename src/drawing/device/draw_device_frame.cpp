// The frame path and presenting: frames become the window's picture under the view
// transform, with the annotation and the tool markers over it.
#include <cmath>
#include <cstring>

#include "drawing/device/draw_device.h"
#include "imaging/bilinear_resize.h"
#include "platform/graphics/graphics_status.h"
#include "base/log.h"

namespace Zivi {

namespace {
constexpr const char *kSourceName = "DrawDevice";
constexpr float kHandleHalfSize = 5.0f;
constexpr Platform::ColorF kHandleColor = Platform::ColorF::FromRgb(0x8B0000);

// Pixels and DIPs of a target.
Platform::RectF DipsOf(Platform::RenderTarget *target, const QRect &pixels)
{
    // Converts a pixel rectangle to the target's DIPs by scaling with 96 / DPI; the 96 defaults
    // stand when GetDpi leaves them. For example, at 192 DPI the pixels (10, 20) to (40, 60)
    // become the DIPs (5, 10) to (20, 30).
    float dpiX = 96, dpiY = 96;
    target->GetDpi(&dpiX, &dpiY);
    const float kx = 96.0f / dpiX, ky = 96.0f / dpiY;
    return {float(pixels.left()) * kx, float(pixels.top()) * ky, float(pixels.left() + pixels.width()) * kx,
            float(pixels.top() + pixels.height()) * ky};
}

QRect PixelsOf(Platform::RenderTarget *target, const Platform::RectF &dips)
{
    float dpiX = 96, dpiY = 96;
    target->GetDpi(&dpiX, &dpiY);
    const float kx = dpiX / 96.0f, ky = dpiY / 96.0f;
    const QRectF rect(QPointF(dips.left * kx, dips.top * ky), QPointF(dips.right * kx, dips.bottom * ky));
    return rect.normalized().toAlignedRect();
}
} // namespace

// The canvas is shown at canvasWidth_ / targetScale_ target pixels, centred, so each margin is
// half of what is left. For example, a target 1000 wide with a 1920 canvas at targetScale_ 2 shows
// 960 pixels, so mx is 20 and the rectangle runs from 20 to 980.
Platform::RectF DrawDevice::ScreenRect()
{
    const Platform::SizeF size = windowTarget_->GetSize();
    const float mx = std::fabs((size.width - static_cast<float>(canvasWidth_) / targetScale_) / 2.0f);
    const float my = std::fabs((size.height - static_cast<float>(canvasHeight_) / targetScale_) / 2.0f);
    return {mx, my, size.width - mx, size.height - my};
}

bool DrawDevice::HasScreen()
{
    // A minimised window has no pixels: drawing would only report a lost target.
    const Platform::SizeU size = windowTarget_->GetPixelSize();
    return size.width != 0 && size.height != 0;
}

HRESULT DrawDevice::DrawFrameData(const std::uint8_t *pixels, std::int32_t stride)
{
    // Frames come on the streaming thread while the window thread presents and edits. The
    // recursive lock keeps the frame buffers, bitmaps and view consistent between them. An
    // inactive or unbuilt device drops the frame without an error.
    std::lock_guard lock(lock_);
    if (!active_ || !windowTarget_ || !imagingFactory_) return S_OK;
    if (!pixels) return E_POINTER;
    if (!videoWidth_ || !videoHeight_) return S_OK;

    // 1. The frame copy, upright with rows top-down whichever way the frame came.
    const std::ptrdiff_t rowBytes = FrameRowBytes();
    // Only the sign of stride is used. Rows are read as packed runs of videoWidth_ * 4 bytes. For
    // example, a bottom-up 1920-wide frame reads picture row r at pixels - r * 7680.
    const std::ptrdiff_t rowStep = stride <= 0 ? -rowBytes : rowBytes;
    const QSize videoSize(static_cast<int>(videoWidth_), static_cast<int>(videoHeight_));
    // A buffer still held by a bitmap (a frozen frame, a snapshot being made) is left to it:
    // the frame goes to another buffer that nothing holds, or to new pixels.
    int next = frameIndex_ == 0 ? 1 : 0;
    for (int i = 0; i < kFrameBuffers; ++i) {
        if (i != frameIndex_ && frameBuffers_[i].size() == videoSize && frameBuffers_[i].isDetached()) {
            next = i;
            break;
        }
    }
    QImage &copy = frameBuffers_[next];
    if (copy.size() != videoSize || !copy.isDetached())
        copy = QImage(videoSize, QImage::Format_ARGB32_Premultiplied);
    if (copy.isNull()) return E_OUTOFMEMORY;
    // The single memcpy is only valid for a top-down frame whose row length equals the QImage's
    // bytesPerLine. Otherwise each row is copied on its own, which also turns a bottom-up frame
    // upright.
    if (rowStep > 0 && copy.bytesPerLine() == rowBytes) {
        std::memcpy(copy.bits(), pixels, static_cast<std::size_t>(rowBytes) * videoHeight_);
    } else {
        for (int row = 0; row < videoSize.height(); ++row)
            std::memcpy(copy.scanLine(row), pixels + row * rowStep, static_cast<std::size_t>(rowBytes));
    }
    // frameIndex_ moves only after the copy is complete, so the newest buffer is always a whole
    // frame.
    frameIndex_ = next;

    // 2. The frame bitmap; 3. a frame the target refuses is scaled to the canvas in software.
    ComPtr<Platform::Bitmap> bitmap;
    HRESULT hr = windowTarget_->CreateBitmapFromImage(copy, &bitmap);
    // When the target cannot take a frame this large, the frame is scaled to the canvas size on
    // the CPU. resizeBuffer_ is reused across frames. For example, a 3840×2160 frame on a
    // 1920×1080 canvas resizes by 0.5 in each direction.
    if (hr == E_OUTOFMEMORY && canvasWidth_ && canvasHeight_) {
        const std::size_t canvasBytes = std::size_t(canvasWidth_) * canvasHeight_ * 4;
        if (resizeBuffer_.size() != canvasBytes) resizeBuffer_.assign(canvasBytes, 0);
        std::vector<std::uint8_t> work(Imaging::BilinearResizeBufferSize(
            videoSize.width(), videoSize.height(), static_cast<int>(canvasWidth_), static_cast<int>(canvasHeight_)));
        const bool resized = Imaging::BilinearResize8u4(
            copy.constBits(), videoSize.width(), videoSize.height(), copy.bytesPerLine(), resizeBuffer_.data(),
            static_cast<int>(canvasWidth_), static_cast<int>(canvasHeight_), std::ptrdiff_t(canvasWidth_) * 4,
            double(canvasWidth_) / videoWidth_, double(canvasHeight_) / videoHeight_, work.data());
        hr = resized ? windowTarget_->CreateBitmap({canvasWidth_, canvasHeight_}, resizeBuffer_.data(),
                                                   static_cast<std::int32_t>(canvasWidth_ * 4), 96.0f, 96.0f, &bitmap)
                     : E_FAIL;
    }
    // On any failure frameBitmap_ becomes null, and the screen then shows no frame picture rather
    // than a stale one.
    frameBitmap_ = SUCCEEDED(hr) ? bitmap : nullptr;

    // shownFrameBitmap_ is not advanced while frozen, so frozenFrameBitmap_ keeps the last picture
    // shown before the freeze.
    if (freeze_) {
        // 5. The window keeps the frozen picture; the frame copy above still advances.
        frozenFrameBitmap_ = shownFrameBitmap_;
        return S_OK;
    }
    // 4. The new frame with the view as it is now.
    appliedView_ = view_;
    shownFrameBitmap_ = frameBitmap_;
    if (!HasScreen()) return S_OK;
    // Frames do not recompose the annotation. They draw the shown annotation bitmap left by the
    // last ComposeAnnotation, and skip the background picture.
    DrawScreen(false);
    return EndWindowDraw();
}

HRESULT DrawDevice::Present()
{
    std::lock_guard lock(lock_);
    if (!active_ || !windowTarget_) return S_OK;
    // A whole present puts the frozen picture back, recomposes the entire annotation and draws the
    // background picture when the format is not ready.
    if (freeze_ && frozenFrameBitmap_) shownFrameBitmap_ = frozenFrameBitmap_;
    if (canvasTarget_) ComposeAnnotation();
    if (!HasScreen()) return S_OK;
    DrawScreen(true);
    return EndWindowDraw();
}

HRESULT DrawDevice::PresentChange(const QRect *canvasChange)
{
    std::lock_guard lock(lock_);
    // Selection handles and a frozen picture are drawn only by the whole present.
    const bool selectionMarked = tools_.currentKind == OperationKind::Selection && tools_.interaction != 0;
    // A partial compose redraws only some canvas pixels over the previous result. That is correct
    // only while the committed layer version and the current operation are the ones last composed;
    // otherwise the whole Present runs.
    const bool composedSame
        = composedVersion_ == layer_.Version() && composedOperation_ == currentOperation_.Get();
    if (!active_ || !windowTarget_ || !canvasTarget_ || !shownAnnotationBitmap_ || freeze_ || selectionMarked
        || !composedSame)
        return Present();
    QRect shown;
    if (canvasChange) ComposeAnnotation(canvasChange, &shown);
    if (!HasScreen()) return S_OK;
    const Platform::RectF screen = ScreenRect();
    // The shown annotation is drawn at the rounded screen origin. Converting that point to pixels
    // gives the offset that moves shown-annotation pixels into window pixels.
    const QRect origin = PixelsOf(windowTarget_.Get(), {std::round(screen.left), std::round(screen.top),
                                                        std::round(screen.left), std::round(screen.top)});
    QRect change = shown.isEmpty() ? QRect() : shown.translated(origin.topLeft());
    // Joining the marker's old and new pixels lets the partial draw erase the marker where it was
    // and draw it where it is now. With a null canvasChange, only these two marker areas are drawn
    // again.
    change |= shownMarker_;
    change |= MarkerPixels();
    DrawScreen(true, &change);
    return EndWindowDraw();
}

void DrawDevice::DrawScreen(bool presenting, const QRect *change)
{
    Target *target = windowTarget_.Get();
    // BeginDraw here is paired with the EndDraw in EndWindowDraw, which every caller runs after
    // this method.
    target->BeginDraw();
    // The back buffer holds an earlier frame: with a change, only the change and whatever the
    // frame in between changed are drawn again.
    std::optional<QRect> region;
    if (change) {
        // Age 1 means the back buffer holds the last present, so the change alone is enough. Age 2
        // means it is one present older, so the previous change is added. Any other age, or a
        // previous whole draw, leaves region empty and redraws everything.
        const int age = target->GetBackBufferAge();
        if (age == 1) region = *change;
        else if (age == 2 && lastScreenChange_) region = *change | *lastScreenChange_;
    }
    lastScreenChange_ = change ? std::optional<QRect>(*change) : std::nullopt;
    if (region) target->PushAxisAlignedClip(DipsOf(target, *region), Platform::AntialiasMode::Aliased);
    target->Clear(backgroundColor_);
    const Platform::RectF screen = ScreenRect();
    if (borderBrush_) target->FillRectangle(screen, borderBrush_.Get());

    const Platform::SizeF size = target->GetSize();
    const Platform::Matrix3x2 saved = target->GetTransform();
    const Platform::Matrix3x2 view
        = BuildViewTransform(appliedView_, {size.width / 2.0f, size.height / 2.0f}, saved);
    Platform::LayerParameters clip;
    clip.contentBounds = screen;
    // The frame is drawn inside a layer bounded by the screen rectangle, under the view transform
    // about the target centre. A rotated or zoomed picture therefore cannot spill into the
    // margins. The transform is restored before the annotation, so the annotation is never turned.
    target->PushLayer(clip, layerResource_.Get());
    target->SetTransform(view);
    if (shownFrameBitmap_)
        target->DrawBitmap(shownFrameBitmap_.Get(), &screen, 1.0f, Platform::BitmapInterpolation::Linear);
    target->SetTransform(saved);
    target->PopLayer();

    if (presenting && !formatReady_ && screenBackgroundBitmap_)
        target->DrawBitmap(screenBackgroundBitmap_.Get(), &screen, 1.0f, Platform::BitmapInterpolation::Linear);

    if (shownAnnotationBitmap_) {
        // Drawn at its own size: the annotation was scaled once when it was composed.
        const Platform::SizeF shown = shownAnnotationBitmap_->GetSize();
        // Rounding the origin and drawing at the bitmap's own size with nearest-neighbour sampling
        // maps the shown annotation one-to-one onto target pixels. Without a shown bitmap, the
        // canvas-sized one is stretched instead.
        const float left = std::round(screen.left);
        const float top = std::round(screen.top);
        const Platform::RectF at {left, top, left + shown.width, top + shown.height};
        target->DrawBitmap(shownAnnotationBitmap_.Get(), &at, 1.0f, Platform::BitmapInterpolation::NearestNeighbor);
    } else if (annotationBitmap_) {
        target->DrawBitmap(annotationBitmap_.Get(), &screen, 1.0f, Platform::BitmapInterpolation::Linear);
    }
    DrawMarkers();
    // Remembered so that the next PresentChange can erase this marker.
    shownMarker_ = MarkerPixels();
    if (region) target->PopAxisAlignedClip();
}

HRESULT DrawDevice::ComposeAnnotation(const QRect *change, QRect *shownChange)
{
    Target *canvas = canvasTarget_.Get();
    const Platform::SizeU canvasSize = canvas->GetPixelSize();
    const QRect whole(0, 0, int(canvasSize.width), int(canvasSize.height));
    // A change is cut to the canvas. An empty result composes nothing and reports an empty shown
    // change.
    const QRect area = change ? (*change & whole) : whole;
    if (shownChange) *shownChange = QRect();
    if (area.isEmpty()) return S_OK;
    const bool partial = area != whole;

    // Clearing and drawing the committed layer at full size is a straight copy of its pixels
    // when the sizes agree; copied, its cost does not depend on what the layer holds.
    ComPtr<Platform::Bitmap> committed;
    const bool haveLayer = SUCCEEDED(layer_.GetBitmap(&committed));
    bool copied = false;
    // The copy fast path needs the committed bitmap to have exactly the canvas pixel size. If the
    // copy fails, the area is cleared and the layer is drawn instead.
    if (haveLayer && committed->GetPixelSize() == canvasSize) {
        ComPtr<Platform::Bitmap> canvasPixels;
        const Platform::PointU at {std::uint32_t(area.left()), std::uint32_t(area.top())};
        const Platform::RectU from {std::uint32_t(area.left()), std::uint32_t(area.top()),
                                    std::uint32_t(area.left() + area.width()), std::uint32_t(area.top() + area.height())};
        copied = SUCCEEDED(canvas->GetBitmap(&canvasPixels))
                 && SUCCEEDED(canvasPixels->CopyFromBitmap(&at, committed.Get(), &from));
    }
    canvas->BeginDraw();
    if (partial) canvas->PushAxisAlignedClip(DipsOf(canvas, area), Platform::AntialiasMode::Aliased);
    if (!copied) {
        canvas->Clear(nullptr);
        if (haveLayer) canvas->DrawBitmap(committed.Get(), nullptr, 1.0f, Platform::BitmapInterpolation::Linear);
    }
    if (const auto current = DrawingOf(currentOperation_.Get())) current->Render(canvas);
    if (tools_.effectiveTool == kToolText && editor_ && textRenderTarget_) editor_->Draw();
    if (partial) canvas->PopAxisAlignedClip();
    HRESULT hr = canvas->EndDraw();
    // Recorded for PresentChange, which composes partially only while these still match.
    composedVersion_ = layer_.Version();
    composedOperation_ = currentOperation_.Get();
    canvas->GetBitmap(&annotationBitmap_);

    // The same picture at the size the window shows it, for the frames that follow.
    const Platform::RectF screen = ScreenRect();
    const float width = std::round(screen.right - screen.left);
    const float height = std::round(screen.bottom - screen.top);
    // A screen rectangle with no area leaves no shown annotation, so DrawScreen falls back to
    // stretching annotationBitmap_.
    if (width <= 0 || height <= 0) {
        shownAnnotationTarget_ = nullptr;
        shownAnnotationBitmap_ = nullptr;
        return hr;
    }
    bool shownPartial = partial;
    // A new shown target starts empty, so it is drawn whole even for a partial change.
    if (!shownAnnotationTarget_ || shownAnnotationTarget_->GetSize() != Platform::SizeF {width, height}) {
        shownAnnotationTarget_ = nullptr;
        shownAnnotationBitmap_ = nullptr;
        shownPartial = false;
        if (FAILED(windowTarget_->CreateCompatibleRenderTarget({width, height}, &shownAnnotationTarget_)))
            return hr;
    }
    const Platform::SizeU shownSize = shownAnnotationTarget_->GetPixelSize();
    const QRect shownWhole(0, 0, int(shownSize.width), int(shownSize.height));
    QRect shownArea = shownWhole;
    if (shownPartial) {
        // The changed pixels scaled to the shown size, with a pixel more on each side for the
        // smoothing filter.
        const double kx = double(shownSize.width) / canvasSize.width;
        const double ky = double(shownSize.height) / canvasSize.height;
        const QRectF scaled(area.left() * kx, area.top() * ky, area.width() * kx, area.height() * ky);
        shownArea = scaled.toAlignedRect().adjusted(-2, -2, 2, 2) & shownWhole;
    }
    shownAnnotationTarget_->BeginDraw();
    if (shownPartial)
        shownAnnotationTarget_->PushAxisAlignedClip(DipsOf(shownAnnotationTarget_.Get(), shownArea),
                                                    Platform::AntialiasMode::Aliased);
    shownAnnotationTarget_->Clear(nullptr);
    const Platform::RectF all {0, 0, width, height};
    shownAnnotationTarget_->DrawBitmap(annotationBitmap_.Get(), &all, 1.0f, Platform::BitmapInterpolation::Linear);
    if (shownPartial) shownAnnotationTarget_->PopAxisAlignedClip();
    const HRESULT shown = shownAnnotationTarget_->EndDraw();
    if (SUCCEEDED(shown)) shownAnnotationTarget_->GetBitmap(&shownAnnotationBitmap_);
    else shownAnnotationBitmap_ = nullptr;
    if (shownChange && SUCCEEDED(shown)) *shownChange = shownArea;
    // A canvas failure is reported ahead of a failure of the shown target.
    return FAILED(hr) ? hr : shown;
}

QRect DrawDevice::MarkerPixels()
{
    if (!pointerInside_ || !whiteBrush_ || !windowTarget_) return {};
    // The pointer is stored multiplied by the target scale, so dividing by targetScale_ gives
    // target units.
    const Point pointer {pointerWindowScaled_.x / targetScale_, pointerWindowScaled_.y / targetScale_};
    float reach = 0;
    // These must match what DrawMarkers draws. The freehand circle has radius strokeWidth_ / 2 /
    // targetScale_, plus 1 for its outline. The eraser square's half side is strokeWidth_ /
    // targetScale_. With a width of 15 at scale 1, the reaches are 8.5 and 15.
    if (tools_.effectiveTool == kToolFreehand) reach = strokeWidth_ / 2.0f / targetScale_ + 1.0f;
    else if (tools_.effectiveTool == kToolEraser) reach = strokeWidth_ / targetScale_;
    else return {};
    // A pixel more on each side for the antialiased outline.
    return PixelsOf(windowTarget_.Get(), {pointer.x - reach, pointer.y - reach, pointer.x + reach, pointer.y + reach})
        .adjusted(-1, -1, 1, 1);
}

void DrawDevice::DrawMarkers()
{
    if (!pointerInside_ || !whiteBrush_) return;
    Target *target = windowTarget_.Get();
    const Point pointer {pointerWindowScaled_.x / targetScale_, pointerWindowScaled_.y / targetScale_};
    if (tools_.effectiveTool == kToolFreehand) {
        // whiteBrush_ is shared with the eraser square and the selection frame, so it is set back
        // to white after the circle is drawn.
        whiteBrush_->SetColor(lineColor_);
        const float radius = strokeWidth_ / 2.0f / targetScale_;
        target->DrawEllipse({pointer, radius, radius}, whiteBrush_.Get(), 1.0f);
        whiteBrush_->SetColor({1, 1, 1, 1});
    } else if (tools_.effectiveTool == kToolEraser) {
        const float half = strokeWidth_ / targetScale_;
        target->FillRectangle({pointer.x - half, pointer.y - half, pointer.x + half, pointer.y + half},
                              whiteBrush_.Get());
    }
    if (tools_.currentKind == OperationKind::Selection && tools_.interaction != 0
        && !(selectionStart_ == selectionEnd_) && currentHandles_.size() >= 8) {
        // Maps canvas pixels to target pixels, adding the destination offset scaled by shrink_.
        // Handles 0 and 4 serve as opposite corners of the frame, and all eight get 10-pixel
        // squares.
        auto toTarget = [this](Point canvas) {
            return Point {canvas.x / targetScale_ + destination_.left * shrink_,
                          canvas.y / targetScale_ + destination_.top * shrink_};
        };
        const Point a = toTarget(currentHandles_[0]);
        const Point b = toTarget(currentHandles_[4]);
        target->DrawRectangle({a.x, a.y, b.x, b.y}, whiteBrush_.Get(), 2.0f, dashedStyle_.Get());
        ComPtr<Platform::SolidColorBrush> red;
        if (SUCCEEDED(target->CreateSolidColorBrush(kHandleColor, &red))) {
            for (std::size_t i = 0; i < 8; ++i) {
                const Point h = toTarget(currentHandles_[i]);
                target->FillRectangle({h.x - kHandleHalfSize, h.y - kHandleHalfSize, h.x + kHandleHalfSize,
                                       h.y + kHandleHalfSize},
                                      red.Get());
            }
        }
    }
}

HRESULT DrawDevice::EndWindowDraw()
{
    const HRESULT hr = windowTarget_->EndDraw();
    // Success returns at once. A failure, or the recreate-target status, is logged and the window
    // resources are rebuilt.
    if (SUCCEEDED(hr) && hr != Platform::kGraphicsRecreateTarget) return hr;
    WriteLog("%s:%d:EndDraw Result = %x", kSourceName, __LINE__, static_cast<unsigned>(hr));
    // recovering_ stops re-entry, since CreateDevice and ResetDevice may draw and come back here.
    // The original result is returned even after a rebuild.
    if (recovering_) return hr;
    recovering_ = true;
    DiscardDeviceResources();
    if (window_ || surface_) CreateDevice(window_, surface_);
    ResetDevice(1);
    recovering_ = false;
    return hr;
}

} // namespace Zivi
