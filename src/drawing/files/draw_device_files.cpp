// What a draw device writes to and reads from image files: snapshots of the picture with the
// drawing, exports of the drawing, selection images, imported pictures, the background
// picture of a board page, and the composite frame given to the recorder.
#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "drawing/device/committed_layer.h"
#include "drawing/device/device_notifications.h"
#include "drawing/device/device_sizes.h"
#include "drawing/device/draw_device.h"
#include "platform/paths/dated_file_names.h"
#include "platform/graphics/bitmap_loader.h"
#include "platform/graphics/graphics_status.h"
#include "base/log.h"

namespace Zivi {

namespace {

using Platform::Bitmap;
using Platform::ImagingBitmap;
using Platform::RenderTarget;

constexpr const char *kSourceName = "DrawDeviceFiles";

// An imaging bitmap of the size with a target that draws into it.
HRESULT MakeImagingCanvas(Platform::ImagingFactory *imaging, Platform::GraphicsFactory *graphics,
                          Platform::SizeU size, ComPtr<ImagingBitmap> *bitmap, ComPtr<RenderTarget> *target)
{
    if (!imaging || !graphics) return E_FAIL;
    HRESULT hr = imaging->CreateBitmap(size, bitmap);
    if (SUCCEEDED(hr)) hr = graphics->CreateImagingBitmapRenderTarget(bitmap->Get(), target);
    return hr;
}

// A w × h imaging bitmap with the source drawn into it at the origin (a clipped part of the
// source when given), on a transparent background.
HRESULT DrawIntoNewImagingBitmap(Platform::ImagingFactory *imaging, Platform::GraphicsFactory *graphics,
                                 Bitmap *source, Platform::SizeU size, const Platform::RectF *part,
                                 ComPtr<ImagingBitmap> *out)
{
    ComPtr<RenderTarget> target;
    HRESULT hr = MakeImagingCanvas(imaging, graphics, size, out, &target);
    if (FAILED(hr)) return hr;
    target->BeginDraw();
    target->Clear(nullptr);
    const Platform::RectF whole {0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
    if (part) target->DrawBitmap(source, &whole, 1.0f, Platform::BitmapInterpolation::NearestNeighbor, part);
    else target->DrawBitmap(source, nullptr, 1.0f, Platform::BitmapInterpolation::NearestNeighbor);
    return target->EndDraw();
}

Platform::SizeU SpanOf(Platform::Point2F a, Platform::Point2F b)
{
    return {static_cast<std::uint32_t>(std::fabs(b.x - a.x)), static_cast<std::uint32_t>(std::fabs(b.y - a.y))};
}

// Encodes and writes a composed picture. Callers compose under the device lock and call this
// after letting go of it, so camera frames keep coming while the file is encoded and synced.
// The writer renames a complete temporary file over the name, so an existing file is never
// left half-written.
HRESULT WriteComposedPicture(Platform::ImagingFactory *writer, const QString &path, ImagingBitmap *bitmap)
{
    if (!bitmap) return Platform::kImageEncodeFailed;
    if (!writer) return E_FAIL;
    return writer->WriteBitmapToFile(path, bitmap);
}

} // namespace

HRESULT DrawDevice::TakeSnapshot(const QString &folder, int mode)
{
    QString path;
    ComPtr<ImagingBitmap> bitmap;
    ComPtr<Platform::ImagingFactory> writer;
    HRESULT hr = ComposeSnapshot(folder, mode, &path, &bitmap, &writer);
    if (FAILED(hr) || !bitmap) return hr;
    hr = WriteComposedPicture(writer.Get(), path, bitmap.Get());
    if (FAILED(hr)) return hr;
    std::lock_guard lock(lock_);
    lastSnapshotPath_ = path;
    PostNotice(QStringLiteral("Save Image"), QFileInfo(path).fileName(), QStringLiteral("button_snapshoot.png"), 217);
    return S_OK;
}

HRESULT DrawDevice::ComposeSnapshot(const QString &folder, int mode, QString *path, ComPtr<ImagingBitmap> *out,
                                    ComPtr<Platform::ImagingFactory> *writer)
{
    Platform::SizeU size;
    ComPtr<Platform::ImagingFactory> imaging;
    ComPtr<Platform::GraphicsFactory> graphics;
    bool needAnnotationTarget = false;
    {
        std::lock_guard lock(lock_);
        if (!frameBitmap_ && !screenBackgroundBitmap_ && mode != 2) return S_OK;
        if (!imagingFactory_ || !factory_ || !videoWidth_ || !videoHeight_) return E_FAIL;
        size = {videoWidth_, videoHeight_};
        imaging = imagingFactory_;
        graphics = factory_;
        needAnnotationTarget = !snapshotAnnotationTarget_ || snapshotAnnotationTarget_->GetPixelSize() != size;
    }
    // The frame-sized pictures are made before the lock is taken: fresh memory of that size
    // can take the system a long time to give, the first time most of all.
    ComPtr<ImagingBitmap> bitmap;
    ComPtr<RenderTarget> target;
    HRESULT hr = MakeImagingCanvas(imaging.Get(), graphics.Get(), size, &bitmap, &target);
    if (FAILED(hr)) return hr;
    ComPtr<RenderTarget> annotationTarget;
    if (needAnnotationTarget) {
        hr = target->CreateCompatibleRenderTarget({float(size.width), float(size.height)}, &annotationTarget);
        if (FAILED(hr)) return hr;
    }

    // Under the lock, only what the picture is made of is taken: the frame, the committed
    // drawing (kept from the last snapshot while nothing was drawn since) and the view.
    ComPtr<Bitmap> picture;
    QImage annotationPixels;
    ViewState view;
    Platform::ColorF border;
    {
        std::lock_guard lock(lock_);
        if (!frameBitmap_ && !screenBackgroundBitmap_ && mode != 2) return S_OK;
        if (!imagingFactory_ || !factory_) return E_FAIL;
        // The frame size changed meanwhile: made again at the new size.
        if (size != Platform::SizeU {videoWidth_, videoHeight_}) return ComposeSnapshot(folder, mode, path, out, writer);
        if (!snapshotAnnotationTarget_ || snapshotAnnotationTarget_->GetPixelSize() != size) {
            if (!annotationTarget) return ComposeSnapshot(folder, mode, path, out, writer);
            snapshotAnnotationTarget_ = annotationTarget;
        }
        *writer = imagingFactory_;
        *path = SnapshotPath(folder, QDateTime::currentDateTime());

        if (imagingTarget_ && frameIndex_ >= 0) {
            // The bitmap shares the frame's pixels; the next frame then goes to a buffer of its own.
            hr = imagingTarget_->CreateBitmapFromImage(frameBuffers_[frameIndex_], &picture);
            if (FAILED(hr)) return hr;
        } else {
            picture = fileBackgroundBitmap_;
        }
        ComPtr<Bitmap> annotation;
        hr = layer_.RenderForFile(snapshotAnnotationTarget_.Get(), &annotation, videoScale_);
        if (FAILED(hr)) return hr;
        // A copy that shares the pixels: drawing on the target later gives it pixels of its own.
        if (annotation) annotationPixels = annotation->Image();
        view = view_;
        border = borderColor_;
    }

    ComPtr<Bitmap> annotation;
    if (!annotationPixels.isNull()) {
        hr = target->CreateBitmapFromImage(annotationPixels, &annotation);
        if (FAILED(hr)) return hr;
    }
    const float width = static_cast<float>(size.width);
    const float height = static_cast<float>(size.height);
    const Platform::RectF whole {0, 0, width, height};
    target->BeginDraw();
    target->Clear(border);
    const Platform::Matrix3x2 saved = target->GetTransform();
    // The picture turns with the view as it was; the drawing stays where it was drawn.
    target->SetTransform(BuildViewTransform(view, {width / 2.0f, height / 2.0f}, saved));
    if (picture) target->DrawBitmap(picture.Get(), &whole, 1.0f, Platform::BitmapInterpolation::Linear);
    target->SetTransform(saved);
    if (annotation) target->DrawBitmap(annotation.Get(), &whole, 1.0f, Platform::BitmapInterpolation::Linear);
    hr = target->EndDraw();
    if (SUCCEEDED(hr)) *out = bitmap;
    return hr;
}

HRESULT DrawDevice::ExportDrawing(const QString &path)
{
    ComPtr<ImagingBitmap> source;
    ComPtr<Platform::ImagingFactory> writer;
    const HRESULT hr = ComposeExport(&source, &writer);
    if (FAILED(hr)) return hr;
    return WriteComposedPicture(writer.Get(), path, source.Get());
}

HRESULT DrawDevice::ComposeExport(ComPtr<ImagingBitmap> *source, ComPtr<Platform::ImagingFactory> *writer)
{
    std::lock_guard lock(lock_);
    if (!imagingFactory_ || !factory_) return E_FAIL;
    *writer = imagingFactory_;
    HRESULT hr = S_OK;
    const bool selection = tools_.currentKind == OperationKind::Selection && tools_.interaction != 0
                           && !(selectionStart_ == selectionEnd_);
    const bool shapeShown = tools_.interaction != 0 && tools_.currentKind != OperationKind::Selection
                            && currentPoints_.size() >= 2 && !(currentPoints_.front() == currentPoints_.back());
    if (selection) {
        if (fileSelectionBitmap_ && currentPoints_.size() >= 2)
            hr = DrawIntoNewImagingBitmap(imagingFactory_.Get(), factory_.Get(), fileSelectionBitmap_.Get(),
                                          SpanOf(currentPoints_.front(), currentPoints_.back()), nullptr, source);
    } else if (shapeShown && currentOperation_) {
        hr = ExportCurrentOperation(source);
    } else {
        if (!fileTarget_) return E_FAIL;
        ComPtr<Bitmap> drawing;
        hr = layer_.RenderForFile(fileTarget_.Get(), &drawing, 1.0f);
        if (SUCCEEDED(hr))
            hr = DrawIntoNewImagingBitmap(imagingFactory_.Get(), factory_.Get(), drawing.Get(),
                                          {canvasWidth_, canvasHeight_}, nullptr, source);
    }
    return hr;
}

HRESULT DrawDevice::ExportCurrentOperation(ComPtr<ImagingBitmap> *out)
{
    const auto current = DrawingOf(currentOperation_.Get());
    if (!current || !fileTarget_) return E_FAIL;
    std::vector<Point> bounds;
    current->GetBounds(&bounds);
    if (bounds.size() < 2) return E_FAIL;
    const Platform::SizeU size = SpanOf(bounds[0], bounds[1]);
    if (!size.width || !size.height) return E_FAIL;

    // A fresh copy, not selected, so no handles show in the file.
    OperationKind kind = OperationKind::None;
    current->GetKind(&kind);
    ComPtr<IImageOperation> created;
    HRESULT hr = NewPenOperation(kind, strokeWidth_, &created);
    if (FAILED(hr)) return hr;
    const auto copy = DrawingOf(created.Get());
    copy->SetSelected(0);
    QString imagePath;
    if (SUCCEEDED(current->GetImagePath(&imagePath)) && !imagePath.isEmpty()) copy->SetImagePath(imagePath);
    // A text box being edited keeps its text in the editor until it is finished.
    if (kind == OperationKind::TextBox && editor_) {
        QString text;
        if (SUCCEEDED(editor_->GetText(&text))) copy->SetText(text);
    }
    copy->AddPoint(fileTarget_.Get(), currentPoints_.front().x, currentPoints_.front().y);
    copy->AddPoint(fileTarget_.Get(), currentPoints_.back().x, currentPoints_.back().y);
    copy->Finish(fileTarget_.Get());

    fileTarget_->BeginDraw();
    fileTarget_->Clear(nullptr);
    copy->Render(fileTarget_.Get());
    hr = fileTarget_->EndDraw();
    if (FAILED(hr)) return hr;
    ComPtr<Bitmap> rendered;
    hr = fileTarget_->GetBitmap(&rendered);
    if (FAILED(hr)) return hr;
    const Platform::RectF part {bounds[0].x, bounds[0].y, bounds[1].x, bounds[1].y};
    return DrawIntoNewImagingBitmap(imagingFactory_.Get(), factory_.Get(), rendered.Get(), size, &part, out);
}

HRESULT DrawDevice::SaveSelection(const QString &path)
{
    ComPtr<ImagingBitmap> source;
    ComPtr<Platform::ImagingFactory> writer;
    const HRESULT hr = ComposeSelection(&source, &writer);
    if (FAILED(hr)) return hr;
    return WriteComposedPicture(writer.Get(), path, source.Get());
}

HRESULT DrawDevice::ComposeSelection(ComPtr<ImagingBitmap> *source, ComPtr<Platform::ImagingFactory> *writer)
{
    std::lock_guard lock(lock_);
    *writer = imagingFactory_;
    const bool selection = tools_.currentKind == OperationKind::Selection && tools_.interaction != 0
                           && !(selectionStart_ == selectionEnd_);
    if (!selection || !fileSelectionBitmap_ || currentPoints_.size() < 2) return Platform::kImageEncodeFailed;
    return DrawIntoNewImagingBitmap(imagingFactory_.Get(), factory_.Get(), fileSelectionBitmap_.Get(),
                                    SpanOf(currentPoints_.front(), currentPoints_.back()), nullptr, source);
}

HRESULT DrawDevice::InsertImage(const QString &path)
{
    {
        std::lock_guard lock(lock_);
        if (tools_.effectiveTool != kToolImportImage) return S_OK;
        lastImportPath_ = path;
        ComPtr<Bitmap> preview;
        const bool loaded = canvasTarget_
                            && SUCCEEDED(Platform::LoadBitmapFromFile(canvasTarget_.Get(), path, 0, 0, &preview));
        const Platform::SizeF canvas = canvasTarget_ ? canvasTarget_->GetSize() : Platform::SizeF {};
        const Platform::SizeU image = preview ? preview->GetPixelSize() : Platform::SizeU {};

        // Sizes are given for a 1920-wide canvas; pictures are shrunk to fit, never enlarged.
        const float reference = canvasWidth_ ? 1920.0f / static_cast<float>(canvasWidth_) : 1.0f;
        float width = std::trunc(static_cast<float>(image.width) / reference);
        float height = std::trunc(static_cast<float>(image.height) / reference);
        if (width > 0 && height > 0) {
            const float fit = std::min(canvas.width / width, canvas.height / height);
            if (fit < 1.0f) {
                width = std::trunc(width * fit);
                height = std::trunc(height * fit);
            }
        }
        const Point topLeft {(canvas.width - width) / 2.0f, (canvas.height - height) / 2.0f};
        const Point bottomRight {topLeft.x + width, topLeft.y + height};

        if (const auto current = DrawingOf(currentOperation_.Get())) current->SetSelected(0);
        ComPtr<IImageOperation> created;
        const HRESULT hr = CreateDrawGeometryOperation(&created);
        if (FAILED(hr)) return hr;
        const auto placed = DrawingOf(created.Get());
        placed->SetKind(OperationKind::ImportedImage);
        placed->SetScale(targetScale_, nullptr);
        placed->UseScreenBitmap(1);
        placed->SetImagePath(path);
        if (canvasTarget_) {
            placed->AddPoint(canvasTarget_.Get(), topLeft.x, topLeft.y);
            placed->AddPoint(canvasTarget_.Get(), bottomRight.x, bottomRight.y);
        }
        currentOperation_ = created;
        placed->GetPoints(&currentPoints_);
        placed->GetHandles(&currentHandles_);

        ClearRedoList();
        PostDeviceNotification(window_, kNotifyRedoPossible, 0);
        if (layer_.Count() > 0) PostDeviceNotification(window_, kNotifyUndoPossible, 1);
        PostDeviceNotification(window_, kNotifyCutOutPossible, 1);
        PostDeviceNotification(window_, kNotifyDuplicatePossible, 1);
        tools_.currentKind = OperationKind::ImportedImage;
        tools_.effectiveTool = tools_.selectedTool;
        tools_.interaction = loaded ? 2 : 0;
    }
    return Present();
}

HRESULT DrawDevice::SetBackgroundImage(const QString &path)
{
    ComPtr<Bitmap> screenSide;
    {
        std::lock_guard lock(lock_);
        if (!canvasTarget_) return E_FAIL;
        const HRESULT hr = Platform::LoadBitmapFromFile(canvasTarget_.Get(), path, 0, 0, &screenSide);
        if (FAILED(hr)) return hr;
        const Platform::SizeU size = screenSide->GetPixelSize();
        // The canvas takes the picture's shape. One so much taller than wide that not even the
        // fallback canvas can have it is refused here, before the page changes; one that only
        // the fallback canvas can have takes it now, so the canvas is made before this returns.
        if (windowTarget_) {
            float dpiX = 96;
            float dpiY = 96;
            windowTarget_->GetDpi(&dpiX, &dpiY);
            const auto limit =
                static_cast<std::uint32_t>(windowTarget_->GetMaximumBitmapSize() * 96.0f / std::max(dpiX, dpiY));
            if (!CanvasFits(size.width, size.height, kFallbackCanvasWidth, kFallbackCanvasHeight, limit)) {
                WriteLog("%s:%d:picture %u x %u refused: its canvas would be longer than %u", kSourceName, __LINE__,
                         size.width, size.height, limit);
                return kPictureTooLarge;
            }
            if (!CanvasFits(size.width, size.height, configuredWidth_, configuredHeight_, limit)) {
                configuredWidth_ = kFallbackCanvasWidth;
                configuredHeight_ = kFallbackCanvasHeight;
            }
        }
        screenBackgroundBitmap_ = screenSide;
        videoWidth_ = size.width;
        videoHeight_ = size.height;
    }
    HRESULT hr = ResetDevice(0);
    std::lock_guard lock(lock_);
    if (imagingTarget_) hr = Platform::LoadBitmapFromFile(imagingTarget_.Get(), path, 0, 0, &fileBackgroundBitmap_);
    // The picture stands in for the camera: no older frame may show through a snapshot.
    for (QImage &buffer : frameBuffers_) buffer = QImage();
    frameIndex_ = -1;
    return hr;
}

HRESULT DrawDevice::SetRecordingSize(std::uint32_t width, std::uint32_t height)
{
    std::lock_guard lock(lock_);
    recordingWidth_ = width;
    recordingHeight_ = height;
    recordingScale_ = canvasWidth_ && canvasHeight_
                          ? std::min(float(width) / float(canvasWidth_), float(height) / float(canvasHeight_))
                          : 1.0f;
    recordingBitmap_ = nullptr;
    recordingTarget_ = nullptr;
    recordingCompatibleTarget_ = nullptr;
    if (!width || !height) return S_OK;
    HRESULT hr = MakeImagingCanvas(imagingFactory_.Get(), factory_.Get(), {width, height}, &recordingBitmap_,
                                   &recordingTarget_);
    if (SUCCEEDED(hr))
        hr = recordingTarget_->CreateCompatibleRenderTarget({float(width), float(height)}, &recordingCompatibleTarget_);
    return hr;
}

const std::uint8_t *DrawDevice::RenderRecordingFrame(std::uint32_t *width, std::uint32_t *height)
{
    std::lock_guard lock(lock_);
    if (width) *width = recordingWidth_;
    if (height) *height = recordingHeight_;
    const std::size_t bytes = std::size_t(recordingWidth_) * recordingHeight_ * 4;
    if (recordingBuffer_.size() != bytes) recordingBuffer_.assign(bytes, 0);
    if (!recordingTarget_ || !recordingBitmap_) return recordingBuffer_.data();

    const Platform::SizeU size = recordingBitmap_->GetSize();
    ComPtr<Bitmap> frame;
    if (frameIndex_ >= 0) recordingTarget_->CreateBitmapFromImage(frameBuffers_[frameIndex_], &frame);
    ComPtr<Bitmap> annotation;
    if (recordingCompatibleTarget_) layer_.RenderForFile(recordingCompatibleTarget_.Get(), &annotation, recordingScale_);

    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    const Platform::RectF whole {0, 0, w, h};
    recordingTarget_->BeginDraw();
    recordingTarget_->Clear(borderColor_);
    const Platform::Matrix3x2 saved = recordingTarget_->GetTransform();
    recordingTarget_->SetTransform(BuildViewTransform(view_, {w / 2.0f, h / 2.0f}, saved));
    if (frame) recordingTarget_->DrawBitmap(frame.Get(), &whole, 1.0f, Platform::BitmapInterpolation::Linear);
    recordingTarget_->SetTransform(saved);
    if (annotation) recordingTarget_->DrawBitmap(annotation.Get(), &whole, 1.0f, Platform::BitmapInterpolation::Linear);
    recordingTarget_->EndDraw();

    if (size.width == recordingWidth_ && size.height == recordingHeight_)
        recordingBitmap_->CopyPixels(nullptr, recordingWidth_ * 4, recordingBuffer_.size(), recordingBuffer_.data());
    return recordingBuffer_.data();
}

} // namespace Zivi
