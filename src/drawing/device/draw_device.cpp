/*
 * Holds the graphics state of one window's annotation canvas. CreateDevice makes the window target
 * and the shared brushes and styles. ResetDevice, reached from SetFrameSize, OnResize and
 * pending-reset threads, recomputes the sizes, rebuilds the canvas, imaging and file targets when
 * the video, the canvas or force calls for it, and then resizes the committed layer and rescales
 * the redo list and the current operation. lock_ guards the device state, while threadsLock_
 * guards only the list of pending-reset threads, which the destructor joins. When
 * ResetGuard::Leave reports a reset that was turned away, a forced reset is started on a new
 * thread.
 */
#include "drawing/device/draw_device.h"

#include <QLocale>
#include <algorithm>

#include "drawing/device/device_sizes.h"
#include "drawing/device/pen_settings.h"
#include "drawing/device/reset_guard.h"
#include "platform/window/native_window.h"
#include "base/log.h"

namespace Zivi {

namespace {
constexpr const char *kSourceName = "DrawDevice";
constexpr int kOpenFileIconId = 203;
} // namespace

DrawDevice::DrawDevice()
{
    // The pen settings are read once, here, and copied into the members; the font takes its locale
    // from the system locale's BCP 47 name.
    const PenSettings pen = ReadPenSettings();
    strokeWidth_ = pen.strokeWidth;
    fillColor_ = pen.fillColor;
    lineColor_ = pen.lineColor;
    borderColor_ = pen.borderColor;
    fontFamily_ = pen.fontFamily;
    fontSize_ = pen.fontSize;
    font_.SetFamily(fontFamily_);
    font_.SetLocale(QLocale::system().bcp47Name());
    font_.size = fontSize_;
    font_.weight = 400;
    font_.stretch = 5;
    font_.style = 0;
}

DrawDevice::~DrawDevice()
{
    Platform::KillTimer(nullptr, zoomOutTimer_);
    Platform::KillTimer(nullptr, zoomInTimer_);
    // A pending reset runs on this device: it must end before the device does.
    for (;;) {
        std::vector<PendingReset> threads;
        {
            // The list is swapped out under threadsLock_ and joined outside it, because a reset
            // being joined may still call StartPendingReset, which takes that lock to add its
            // successor. The loop repeats until a swap finds the list empty.
            std::lock_guard lock(threadsLock_);
            threads.swap(pendingResets_);
        }
        if (threads.empty()) break;
        // A pending reset may start the next one before it ends.
        for (PendingReset &pending : threads)
            if (pending.thread.joinable()) pending.thread.join();
    }
}

HRESULT DrawDevice::CreateDevice(HWND window)
{
    // With a null window the surface is null, and CreateDevice then fails with E_INVALIDARG unless
    // an earlier call already left a surface or a window target.
    return CreateDevice(window, window ? window->Surface() : nullptr);
}

HRESULT DrawDevice::CreateDevice(HWND window, std::shared_ptr<Platform::PresentSurface> surface)
{
    std::lock_guard lock(lock_);
    window_ = window;
    if (surface) surface_ = std::move(surface);
    HRESULT hr = Platform::GetGraphicsFactory(&factory_);
    if (FAILED(hr)) return hr;
    // Once a window target exists, later calls only refresh window_, the surface and the factory,
    // and the targets and brushes stay as they are.
    if (windowTarget_) return S_OK;
    if (!surface_) return E_INVALIDARG;

    hr = factory_->CreateWindowRenderTarget(surface_.get(), {}, &windowTarget_);
    // The device counts in the target's own pixels, whatever the screen's pixel ratio: at
    // 96 DPI a unit is one pixel, so the canvas and every target made from this one are
    // exactly as many pixels as asked for.
    if (SUCCEEDED(hr)) windowTarget_->SetDpi(96.0f, 96.0f);
    if (SUCCEEDED(hr)) hr = windowTarget_->CreateLayer(&layerResource_);
    if (SUCCEEDED(hr)) hr = windowTarget_->CreateSolidColorBrush(borderColor_, &borderBrush_);
    if (SUCCEEDED(hr)) hr = Platform::GetImagingFactory(&imagingFactory_);
    Platform::StrokeStyleProperties dashed;
    dashed.startCap = dashed.endCap = dashed.dashCap = Platform::CapStyle::Round;
    dashed.lineJoin = Platform::LineJoin::Round;
    dashed.miterLimit = 10.0f;
    dashed.dashStyle = Platform::DashStyle::Dash;
    // The stroke style is made even when an earlier step failed; the first failure in hr takes
    // precedence over the style's result.
    const HRESULT styleResult = factory_->CreateStrokeStyle(dashed, nullptr, 0, &dashedStyle_);
    return FAILED(hr) ? hr : styleResult;
}

HRESULT DrawDevice::DiscardDeviceResources()
{
    std::lock_guard lock(lock_);
    // Only window-bound resources are dropped: the factories, the imaging and file targets, the
    // text objects and the committed layer stay. Because windowTarget_ is now null, the next
    // CreateDevice makes a new window target.
    windowTarget_ = nullptr;
    layerResource_ = nullptr;
    borderBrush_ = nullptr;
    canvasTarget_ = nullptr;
    whiteBrush_ = nullptr;
    shownAnnotationTarget_ = nullptr;
    snapshotAnnotationTarget_ = nullptr;
    shownAnnotationBitmap_ = nullptr;
    return S_OK;
}

HRESULT DrawDevice::SetVideoSubtype(const GUID &subtype)
{
    static constexpr GUID kAccepted[] = {kVideoSubtypeRgb32, kVideoSubtypeRgb24, kVideoSubtypeYuy2,
                                         kVideoSubtypeNv12};
    // MJPG is checked as YUY2. Nothing is stored here; the call only accepts or rejects the
    // subtype.
    const GUID lookedUp = subtype == kVideoSubtypeMjpg ? kVideoSubtypeYuy2 : subtype;
    return std::find(std::begin(kAccepted), std::end(kAccepted), lookedUp) != std::end(kAccepted)
               ? S_OK
               : kInvalidMediaType;
}

HRESULT DrawDevice::SetFrameSize(std::uint32_t width, std::uint32_t height)
{
    {
        std::lock_guard lock(lock_);
        // The lock is released before ResetDevice, which takes lock_ itself in several separate
        // steps.
        videoWidth_ = width;
        videoHeight_ = height;
    }
    return ResetDevice(0);
}

HRESULT DrawDevice::SetFormatReady(int ready)
{
    std::lock_guard lock(lock_);
    formatReady_ = ready;
    return S_OK;
}

HRESULT DrawDevice::OnResize()
{
    {
        std::lock_guard lock(lock_);
        // Fails before CreateDevice has made a window target, when there would be nothing to
        // resize.
        if (!windowTarget_) return E_FAIL;
    }
    return ResetDevice(0);
}

void DrawDevice::StartPendingReset()
{
    std::lock_guard lock(threadsLock_);
    // Threads that have ended are joined here, so their resources do not pile up.
    std::erase_if(pendingResets_, [](PendingReset &pending) {
        // A reset thread that starts its successor is itself still listed but cannot join itself,
        // so the current thread's own entry is skipped even when it is already marked done.
        if (!pending.done->load() || pending.thread.get_id() == std::this_thread::get_id()) return false;
        pending.thread.join();
        return true;
    });
    // The done flag is shared, so the thread can mark itself finished no matter where its entry
    // has moved in the list.
    auto done = std::make_shared<std::atomic<bool>>(false);
    pendingResets_.push_back({std::thread([this, done] {
                                  ResetDevice(1);
                                  done->store(true);
                              }),
                              done});
}

HRESULT DrawDevice::ResetDevice(int force)
{
    std::shared_ptr<Platform::PresentSurface> surface;
    {
        std::lock_guard lock(lock_);
        surface = surface_;
    }
    // The surface is copied under the lock so that it stays alive while its size is read without
    // the lock.
    const QSize client = surface ? surface->PixelSize() : QSize();
    {
        std::lock_guard lock(lock_);
        clientWidth_ = std::max(client.width(), 0);
        clientHeight_ = std::max(client.height(), 0);
        // The destination is updated before the guard check, so WindowToCanvas sees the new client
        // size even when this reset is turned away.
        destination_ = FitDestination(clientWidth_, clientHeight_, videoWidth_, videoHeight_);
    }
    // When another reset is running, this one returns S_OK at once, and the running one starts a
    // forced reset on a new thread once it leaves the guard.
    if (!ResetGuard::TryEnter()) return S_OK;

    HRESULT hr = S_OK;
    {
        std::lock_guard lock(lock_);
        DeviceSizes sizes = ComputeDeviceSizes(clientWidth_, clientHeight_, videoWidth_, videoHeight_,
                                               configuredWidth_, configuredHeight_);
        canvasWidth_ = sizes.canvasWidth;
        canvasHeight_ = sizes.canvasHeight;
        shrink_ = sizes.shrink;
        windowScale_ = sizes.windowScale;
        targetScale_ = sizes.targetScale;
        videoScale_ = sizes.videoScale;
        const Platform::SizeU targetSize {sizes.targetWidth, sizes.targetHeight};

        // If the window target refuses its size, the canvas steps down once through ShrinkCanvas
        // (1920 × 1080 becomes 1280 × 720), the target scale is recomputed for the same target
        // size, and the resize is tried once more.
        if (windowTarget_ && FAILED(windowTarget_->Resize(targetSize))) {
            ShrinkCanvas(&canvasWidth_, &canvasHeight_);
            targetScale_ = TargetScaleFor(canvasWidth_, canvasHeight_, targetSize.width, targetSize.height);
            windowTarget_->Resize(targetSize);
        }

        hr = Platform::GetTextFactory(&textFactory_);
        if (SUCCEEDED(hr))
            hr = textFactory_->CreateTextFormat(QStringLiteral("Arial"), 400, Platform::FontStyle::Normal, 5, 40.0f,
                                                QStringLiteral("en-us"), &textFormat_);

        const bool videoChanged = videoWidth_ != lastVideoWidth_ || videoHeight_ != lastVideoHeight_;
        const bool canvasChanged = canvasWidth_ != lastCanvasWidth_ || canvasHeight_ != lastCanvasHeight_;
        // The canvas depends on the configured width and the video's aspect rather than on the
        // client, so a plain window resize usually skips this rebuild and only updates the scales
        // below.
        if (SUCCEEDED(hr) && (force || videoChanged || canvasChanged)) {
            frameBitmap_ = nullptr;
            shownFrameBitmap_ = nullptr;
            lastVideoWidth_ = videoWidth_;
            lastVideoHeight_ = videoHeight_;

            // The imaging bitmap, its target and the file target are remade only when the canvas
            // size changes. A failure is only logged, leaving imagingTarget_ and fileTarget_ null.
            if (canvasChanged && imagingFactory_) {
                imagingTarget_ = nullptr;
                fileTarget_ = nullptr;
                HRESULT made = imagingFactory_->CreateBitmap({canvasWidth_, canvasHeight_}, &imagingBitmap_);
                if (SUCCEEDED(made)) made = factory_->CreateImagingBitmapRenderTarget(imagingBitmap_.Get(), &imagingTarget_);
                if (FAILED(made))
                    WriteLog("%s:%d:CreateWicBitmapRenderTarget m_pWicDRT  Result = %x", kSourceName, __LINE__,
                             static_cast<unsigned>(made));
                if (imagingTarget_) {
                    imagingTarget_->SetAntialiasMode(Platform::AntialiasMode::PerPrimitive);
                    imagingTarget_->CreateCompatibleRenderTarget(
                        {static_cast<float>(canvasWidth_), static_cast<float>(canvasHeight_)}, &fileTarget_);
                }
            }

            if (windowTarget_) {
                windowTarget_->SetAntialiasMode(Platform::AntialiasMode::PerPrimitive);
                canvasTarget_ = nullptr;
                const HRESULT made = windowTarget_->CreateCompatibleRenderTarget(
                    {static_cast<float>(canvasWidth_), static_cast<float>(canvasHeight_)}, &canvasTarget_);
                // Above the fallback width, a failed canvas drops the configured size to 1280 ×
                // 720 and asks for a forced reset with it.
                if (FAILED(made) && configuredWidth_ > kFallbackCanvasWidth) {
                    WriteLog("%s:%d:CreateCompatibleRenderTarget m_pHwndCRT  Result = %x", kSourceName, __LINE__,
                             static_cast<unsigned>(made));
                    WriteLog("%s:%d:CreateCompatibleRenderTarget m_pHwndCRT  width = %d,height = %d", kSourceName,
                             __LINE__, static_cast<int>(canvasWidth_), static_cast<int>(canvasHeight_));
                    configuredWidth_ = kFallbackCanvasWidth;
                    configuredHeight_ = kFallbackCanvasHeight;
                    // Meets the guard: runs as the pending reset once this one ends.
                    ResetDevice(1);
                } else if (FAILED(made)) {
                    // The smallest canvas failed too: another try would fail the same way, so
                    // the page stays without a canvas until the video size changes.
                    WriteLog("%s:%d:no canvas of %d x %d for video %u x %u Result = %x, not tried again", kSourceName,
                             __LINE__, static_cast<int>(canvasWidth_), static_cast<int>(canvasHeight_), videoWidth_,
                             videoHeight_, static_cast<unsigned>(made));
                    PostNotice(QStringLiteral("Picture too large"),
                               QStringLiteral("%1 × %2").arg(videoWidth_).arg(videoHeight_),
                               QStringLiteral("button_openfile.png"), kOpenFileIconId);
                } else {
                    // The white brush belongs to the canvas target, so it is made again with each
                    // new canvas target.
                    canvasTarget_->CreateSolidColorBrush({1, 1, 1, 1}, &whiteBrush_);
                }
            }

            // Before the first canvas there is nothing to rescale.
            ratioX_ = lastCanvasWidth_ && canvasWidth_ ? float(lastCanvasWidth_) / float(canvasWidth_) : 1.0f;
            ratioY_ = lastCanvasHeight_ && canvasHeight_ ? float(lastCanvasHeight_) / float(canvasHeight_) : 1.0f;
            // The old canvas size must stay in place until both ratios have used it. For example,
            // going from 1920 to 1280 gives a ratioX of 1.5, which Rescale then receives.
            lastCanvasWidth_ = canvasWidth_;
            lastCanvasHeight_ = canvasHeight_;
            recordingWidth_ = videoWidth_;
            recordingHeight_ = videoHeight_;

            // The layer makes its own targets from the window target for the screen side and from
            // the imaging target for the file side, and rescales the committed operations with the
            // same ratios.
            layer_.Resize(windowTarget_.Get(), static_cast<float>(canvasWidth_), static_cast<float>(canvasHeight_),
                          imagingTarget_.Get(), targetScale_, ratioX_, ratioY_, force != 0);

            if (canvasTarget_ && (targetSize.width || targetSize.height)) {
                // The redo list and the current operation are rebuilt against canvasTarget_, not
                // the layer's targets. currentPoints_ is rewritten by every call, so it ends
                // holding the points of the last drawable operation, which is the current one when
                // there is one.
                auto rebuild = [&](IImageOperation *operation) {
                    const auto drawing = DrawingOf(operation);
                    if (!drawing) return drawing;
                    if (force) {
                        drawing->DiscardDeviceResources();
                        drawing->LoadImages(canvasTarget_.Get(), fileTarget_.Get());
                    }
                    drawing->Rescale(canvasTarget_.Get(), targetScale_, ratioX_, ratioY_);
                    drawing->GetPoints(&currentPoints_);
                    return drawing;
                };
                for (const auto &operation : redoList_) rebuild(operation.Get());
                if (const auto current = rebuild(currentOperation_.Get())) {
                    current->SetStrokeWidth(strokeWidth_);
                    current->SetFont(font_);
                    current->GetHandles(&currentHandles_);
                }
                shownAnnotationTarget_ = nullptr;
                Present();
            }
        }

        // On every successful reset, rebuilt or not, the current operation gets the new target
        // scale and font and the text editor is prepared again.
        if (SUCCEEDED(hr)) {
            if (const auto current = DrawingOf(currentOperation_.Get())) {
                current->SetScale(targetScale_, canvasTarget_.Get());
                current->SetFont(font_);
            }
            PrepareTextEditor(false);
        }
    }

    if (ResetGuard::Leave()) StartPendingReset();
    return hr;
}

// Converts a point size to canvas units at kCanvasFontDpi, so a 72-point font becomes
// kCanvasFontDpi units and a 36-point one half of that.
FontRecord EditorFont(const FontRecord &font)
{
    FontRecord sized = font;
    sized.size = kCanvasFontDpi * font.size / 72.0f;
    return sized;
}

void DrawDevice::PrepareTextEditor(bool forceTarget)
{
    bool created = false;
    // The editor is created once, only when the text factory and format exist, and it draws in
    // opaque black.
    if (!editor_ && textFactory_ && textFormat_) {
        ComPtr<TextEditor> editor;
        ComPtr<DrawingEffect> black;
        if (SUCCEEDED(CreateTextEditor(window_, QStringLiteral("Text"), textFormat_.Get(), textFactory_.Get(), &editor))
            && SUCCEEDED(CreateDrawingEffect(0xFF000000u, &black))) {
            editor->SetTextEffect(black.Get());
            editor_ = std::move(editor);
            created = true;
        }
    }
    if (!editor_) return;
    const float k = targetScale_;
    // The text render target is remade only when asked, when the editor was just created, when
    // there is none yet, or when it was made for an earlier canvas target.
    if (canvasTarget_ && (forceTarget || created || !textRenderTarget_ || textRenderTarget_->Target() != canvasTarget_.Get())) {
        if (SUCCEEDED(CreateTextRenderTarget(canvasTarget_.Get(), &textRenderTarget_)))
            editor_->SetTextRenderTarget(textRenderTarget_.Get());
        editor_->SetFont(EditorFont(font_));
        if (created) editor_->ResetEditor();
        // The layout box is the box between handles 0 and 4, inset by 2k on each side. For
        // example, with k of 1.5 it starts 3 units inside and is 6 units narrower and shorter.
        if (tools_.currentKind == OperationKind::TextBox && currentHandles_.size() >= 5)
            editor_->SetLayoutBox(currentHandles_[0].x + 2 * k, currentHandles_[0].y + 2 * k,
                                  currentHandles_[4].x - currentHandles_[0].x - 4 * k,
                                  currentHandles_[4].y - currentHandles_[0].y - 4 * k, false);
    }
    editor_->SetScale(k);
    const Platform::SizeU target = windowTarget_ ? windowTarget_->GetPixelSize() : Platform::SizeU {};
    // The offset is half the difference between the target measured in canvas units and the
    // canvas. For example, a target of 1280 × 800 with k of 1.5 and a canvas of 1920 × 1080 gives
    // (0, 60).
    editor_->SetOffset((static_cast<float>(target.width) * k - static_cast<float>(canvasWidth_)) / 2.0f,
                       (static_cast<float>(target.height) * k - static_cast<float>(canvasHeight_)) / 2.0f);
    editor_->SetFont(EditorFont(font_));
}

DrawDevice::Point DrawDevice::WindowToCanvas(float x, float y)
{
    std::lock_guard lock(lock_);
    // Points outside the letterboxed video are clamped onto its edge first. For example, with a
    // destination of (0, 75, 800, 525) and a windowScale of 2.4, the point (400, 300) maps to
    // (960, 540).
    x = std::clamp(x, static_cast<float>(destination_.left), static_cast<float>(destination_.right));
    y = std::clamp(y, static_cast<float>(destination_.top), static_cast<float>(destination_.bottom));
    return {(x - destination_.left) * windowScale_, (y - destination_.top) * windowScale_};
}

DrawDevice::Point DrawDevice::CanvasToTarget(Point canvas)
{
    std::lock_guard lock(lock_);
    // The inverse direction, into the window target's pixels. For example, with a targetScale of
    // 2.4, a shrink of 1 and a destination top of 75, the canvas point (960, 540) maps to (400,
    // 375).
    return {canvas.x / targetScale_ + destination_.left * shrink_,
            canvas.y / targetScale_ + destination_.top * shrink_};
}

std::uint32_t DrawDevice::CanvasWidth() { std::lock_guard lock(lock_); return canvasWidth_; }
std::uint32_t DrawDevice::CanvasHeight() { std::lock_guard lock(lock_); return canvasHeight_; }
std::uint32_t DrawDevice::VideoWidth() { std::lock_guard lock(lock_); return videoWidth_; }
std::uint32_t DrawDevice::VideoHeight() { std::lock_guard lock(lock_); return videoHeight_; }
float DrawDevice::TargetScale() { std::lock_guard lock(lock_); return targetScale_; }
float DrawDevice::WindowScale() { std::lock_guard lock(lock_); return windowScale_; }
float DrawDevice::ShrinkFactor() { std::lock_guard lock(lock_); return shrink_; }
RECT DrawDevice::Destination() { std::lock_guard lock(lock_); return destination_; }
ViewState DrawDevice::CurrentView() { std::lock_guard lock(lock_); return view_; }
ViewState DrawDevice::AppliedView() { std::lock_guard lock(lock_); return appliedView_; }
float DrawDevice::StrokeWidth() { std::lock_guard lock(lock_); return strokeWidth_; }
Platform::ColorF DrawDevice::LineColor() { std::lock_guard lock(lock_); return lineColor_; }
Platform::ColorF DrawDevice::FillColor() { std::lock_guard lock(lock_); return fillColor_; }
Platform::ColorF DrawDevice::BorderColor() { std::lock_guard lock(lock_); return borderColor_; }
FontRecord DrawDevice::TextFont() { std::lock_guard lock(lock_); return font_; }
// Takes the layer's own lock rather than lock_.
int DrawDevice::CommittedCount() { return layer_.Count(); }
int DrawDevice::RedoCount() { std::lock_guard lock(lock_); return static_cast<int>(redoList_.size()); }
QString DrawDevice::LastSnapshotPath() { std::lock_guard lock(lock_); return lastSnapshotPath_; }

Platform::SizeU DrawDevice::TargetPixelSize()
{
    std::lock_guard lock(lock_);
    // Gives a zero size before CreateDevice has made a window target.
    return windowTarget_ ? windowTarget_->GetPixelSize() : Platform::SizeU {};
}

} // namespace Zivi
