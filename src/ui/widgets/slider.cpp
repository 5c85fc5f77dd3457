/*
 * Implements a horizontal slider with an optional icon on the left and a track that is drawn in a
 * value colour up to the thumb and in the track colour after it. Without tick mode it draws a
 * round thumb and an optional centred title; in tick mode it draws a pointer shape and evenly
 * spaced ticks. Mouse presses on the track capture the mouse and move the thumb, and moves while
 * dragging follow it. A release may snap the thumb. `UpdateValue` turns the thumb position into a
 * rounded value and sends it to the parent in `WM_COMMAND`. `FinishInitialisation` lays out the
 * title, loads the icon, places the thumb for the stored value and draws.
 */
#include "ui/widgets/slider.h"

#include <cmath>

#include "platform/graphics/bitmap_loader.h"
#include "platform/graphics/graphics_factory.h"
#include "platform/graphics/text_factory.h"
#include "platform/window/native_window.h"
#include "base/log.h"
#include "shell/framework/screen_scale.h"
#include "ui/widgets/widget_surface.h"

namespace Zivi {

using namespace Platform;
using namespace WindowApiHelpers;

namespace {
    constexpr const char *kUnit = "Slider";
}

// Both sizes shrink with the scale factor: at factor 2 the margin is 4 and the font size 5.5.
Slider::Slider()
    : margin_(8.0f / ScreenScaleFactor())
    , fontSize_(11.0f / ScreenScaleFactor())
{
}

SliderTrack Slider::Track() const
{
    std::lock_guard guard(lock_);
    // The track is built from the icon's right edge, so it moves whenever `iconRect_` changes.
    return MakeSliderTrack(iconRect_.right, margin_, Width(), minimum_, maximum_);
}

float Slider::ThumbX() const
{
    return ReadLocked(thumb_.x);
}

bool Slider::IsSnapped() const
{
    return ReadLocked(snapped_);
}

QString Slider::Title() const
{
    return ReadLocked(title_);
}

HRESULT Slider::SetIconResource(int id)
{
    return ReplaceIconResource(id);
}

void Slider::LayOutTitle()
{
    // The old layout is dropped first, so an empty title or a failed step leaves no title to draw.
    titleLayout_ = nullptr;
    if (title_.isEmpty() || !textFormat_) return;
    ComPtr<TextFactory> factory;
    if (FAILED(GetTextFactory(&factory))) return;
    const float scale = ScreenScaleFactor();
    if (FAILED(factory->CreateTextLayout(
            title_, textFormat_.Get(), 90.0f / scale, 40.0f / scale, &titleLayout_)))
        return;
    const float w = Width();
    TextMetrics metrics;
    if (SUCCEEDED(titleLayout_->GetMetrics(&metrics)))
        titleOrigin_ = Point2F { (w - metrics.width) / 2, 5.0f / scale };
    else
        titleOrigin_ = Point2F { w / 2, 5.0f / scale };
}

HRESULT Slider::SetTitle(const QString &text)
{
    // Empty text is ignored, so `SetTitle` cannot remove a title.
    if (text.isEmpty()) return S_OK;
    {
        std::lock_guard guard(lock_);
        title_ = text;
        LayOutTitle();
    }
    return DrawClientArea();
}

HRESULT Slider::SetIconFile(const QString &path)
{
    return ReplaceIconFile(path);
}

HRESULT Slider::SetMinimum(int minimum)
{
    // The range is stored without moving the thumb; it takes effect on the next `SetValue` or in
    // `FinishInitialisation`.
    return StoreLocked(&minimum_, minimum);
}

HRESULT Slider::SetMaximum(int maximum)
{
    return StoreLocked(&maximum_, maximum);
}

HRESULT Slider::SetValue(int value)
{
    {
        std::lock_guard guard(lock_);
        value_ = value;
        // Before `ready_` is set only `value_` is stored; `FinishInitialisation` places the thumb
        // for it later.
        if (!ready_.IsSet()) return S_OK;
        thumb_.x = ThumbXForValue(Track(), minimum_, maximum_, value);
    }
    return DrawClientArea();
}

HRESULT Slider::GetValue(int *value)
{
    return CopyLocked(value_, value);
}

HRESULT Slider::SetTicks(bool tickMode, int count)
{
    // Ticks are stored without a redraw.
    std::lock_guard guard(lock_);
    tickMode_ = tickMode;
    tickCount_ = count;
    return S_OK;
}

HRESULT Slider::LoadIconFromResource()
{
    std::lock_guard guard(lock_);
    if (!renderTarget_ || iconResource_ == 0) return S_OK;
    HRESULT hr = S_OK;
    // The PNG resource is loaded only once, but `iconRect_` is recomputed on every call.
    if (!icon_)
        hr = LoadBitmapFromResource(
            renderTarget_.Get(), iconResource_, QStringLiteral("PNG"), 0, 0, &icon_);
    if (FAILED(hr)) return hr;
    const SizeU pixels = icon_->GetPixelSize();
    const float scale = ScreenScaleFactor();
    // The icon is shown at its pixel size divided by the scale factor: 32 by 32 pixels at factor 2
    // with margin 4 give {4, 4, 20, 20}.
    iconRect_ = RectF { margin_, margin_, margin_ + pixels.width / scale,
        margin_ + pixels.height / scale };
    return S_OK;
}

HRESULT Slider::LoadIconFromFile()
{
    std::lock_guard guard(lock_);
    if (!renderTarget_ || iconFile_.isEmpty()) return S_OK;
    // A loaded icon is kept, so a new file shows only after `icon_` has been cleared.
    if (icon_) return S_OK;
    // The icon is shown at its own size divided by the scale factor; it is scaled once here.
    ComPtr<Bitmap> original;
    HRESULT hr = LoadBitmapFromFile(renderTarget_.Get(), iconFile_, 0, 0, &original);
    if (FAILED(hr)) return hr;
    const SizeU pixels = original->GetPixelSize();
    const float scale = ScreenScaleFactor();
    iconRect_ = RectF { margin_, margin_, margin_ + pixels.width / scale,
        margin_ + pixels.height / scale };
    // At factor 1 the loaded bitmap is used as it is; otherwise the file is loaded again at the
    // size of `iconRect_`.
    if (scale == 1.0f) {
        icon_ = original;
        return S_OK;
    }
    return LoadWidgetIcon(renderTarget_.Get(), iconFile_, iconRect_, &icon_);
}

HRESULT Slider::CreateDeviceResources()
{
    std::lock_guard guard(lock_);
    // Brushes are made only together with a new target; the first failure is returned.
    if (!renderTarget_) {
        HRESULT hr = CreateWidgetRenderTarget(surface_.get(), &renderTarget_);
        if (SUCCEEDED(hr)) hr = renderTarget_->CreateSolidColorBrush(lineColor_, &lineBrush_);
        if (SUCCEEDED(hr))
            hr = renderTarget_->CreateSolidColorBrush(ColorF { 0, 0, 0, 1 }, &textBrush_);
        if (SUCCEEDED(hr))
            hr = renderTarget_->CreateSolidColorBrush(ColorF::FromRgb(0x1E90FF), &valueBrush_);
        if (SUCCEEDED(hr)) hr = renderTarget_->CreateSolidColorBrush(trackColor_, &trackBrush_);
        if (SUCCEEDED(hr))
            hr = renderTarget_->CreateSolidColorBrush(ColorF { 1, 1, 1, 1 }, &whiteBrush_);
        if (FAILED(hr)) return hr;
    }
    // A picture that cannot be read leaves the slider without an icon; drawing logs that.
    LoadIconFromFile();
    return S_OK;
}

HRESULT Slider::DrawClientArea()
{
    if (!ready_.IsSet()) return S_OK;
    std::lock_guard guard(lock_);
    HRESULT hr = CreateDeviceResources();
    if (FAILED(hr)) return hr;
    const float w = Width(), h = Height(), m = margin_;
    const SliderTrack track = Track();
    // A title or tick mode moves the track down to three quarters of the height, so at h = 40 it
    // sits at 30 instead of 20.
    const bool raised = !title_.isEmpty() || tickMode_;
    const float trackY = raised ? 3 * h / 4 : h / 2;
    // Without a title the drawn track runs from the icon's right edge plus the margin to the width
    // minus the margin; with a title it uses the track bounds.
    const float trackStart = title_.isEmpty() ? iconRect_.right + m : track.left;
    const float trackEnd = title_.isEmpty() ? w - m : track.right;
    // The thumb is clamped to the track before anything is drawn at it.
    const float x = ClampToTrack(track, thumb_.x);

    renderTarget_->BeginDraw();
    renderTarget_->Clear(backgroundColor_);
    if (icon_) {
        const RectF destination = PixelAlignedIconRect(icon_.Get(), iconRect_);
        renderTarget_->DrawBitmap(icon_.Get(), &destination, 1.0f, BitmapInterpolation::Linear);
    } else
        LogMissingIcon(kUnit, __LINE__, "m_sliderIcon");
    renderTarget_->DrawLine({ trackStart, trackY }, { x, trackY }, valueBrush_.Get(), 3.0f);
    renderTarget_->DrawLine({ x, trackY }, { trackEnd, trackY }, trackBrush_.Get(), 3.0f);
    const float radius = 7.0f / ScreenScaleFactor();
    const Ellipse circle { { x, trackY }, radius, radius };
    if (tickMode_) {
        ComPtr<GraphicsFactory> factory;
        ComPtr<Geometry> pointer;
        ComPtr<GeometrySink> sink;
        if (SUCCEEDED(renderTarget_->GetFactory(&factory))
            && SUCCEEDED(factory->CreatePathGeometry(&pointer))
            && SUCCEEDED(pointer->Open(&sink))) {
            // The pointer is a rectangle 2m wide and m tall around the track with an apex 1.5m
            // above it; with m = 8 it spans x - 8 to x + 8 and its apex is 12 above the track.
            sink->BeginFigure({ x - m, trackY - m / 2 }, FigureBegin::Filled);
            const Point2F corners[] = { { x - m, trackY + m / 2 }, { x + m, trackY + m / 2 },
                { x + m, trackY - m / 2 }, { x, trackY - 1.5f * m } };
            sink->AddLines(corners, 4);
            sink->EndFigure(FigureEnd::Closed);
            sink->Close();
            renderTarget_->DrawGeometry(pointer.Get(), trackBrush_.Get(), 2.0f);
            renderTarget_->FillGeometry(pointer.Get(), whiteBrush_.Get());
        }
        // Ticks need at least two and run from `track.left` to `track.right`, so five ticks over
        // 100 to 300 fall every 50.
        for (int i = 0; i < tickCount_ && tickCount_ > 1; ++i) {
            const float tickX = track.left
                + static_cast<float>(i) * (track.right - track.left)
                    / static_cast<float>(tickCount_ - 1);
            renderTarget_->DrawLine({ tickX, h / 4 }, { tickX, h / 2.3f }, trackBrush_.Get(), 2.0f);
        }
    } else {
        // The title and the round thumb are drawn only outside tick mode.
        if (titleLayout_)
            renderTarget_->DrawTextLayout(titleOrigin_, titleLayout_.Get(), textBrush_.Get());
        renderTarget_->DrawEllipse(circle, trackBrush_.Get(), 2.0f);
        renderTarget_->FillEllipse(circle, whiteBrush_.Get());
    }
    return FinishWidgetDraw(&renderTarget_, WindowObject().Get(), kUnit, __LINE__, __LINE__);
}

void Slider::UpdateValue(int phase)
{
    int rounded = 0;
    {
        std::lock_guard guard(lock_);
        const float w = Width();
        // An inverted range or a zero width leaves everything unchanged and sends nothing.
        if (maximum_ < minimum_ || w <= 0) return;
        const SliderReading reading
            = ReadSlider(Track(), minimum_, maximum_, thumb_.x, tickMode_, tickCount_, snapped_);
        // `ReadSlider` may move the thumb, for example when it snaps; the move is then drawn.
        const bool jumped = reading.thumbX != thumb_.x;
        thumb_.x = reading.thumbX;
        snapped_ = reading.snapped;
        if (jumped) DrawClientArea();
        // A reading above the maximum is neither stored nor sent.
        if (reading.value > maximum_) return;
        DrawClientArea();
        // Rounds half away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        rounded = RoundHalfAwayFromZero(reading.value);
        value_ = rounded;
    }
    // The message is sent after the lock is released, so the parent's handler runs outside it.
    ComPtr<IWindow> window = WindowObject();
    HWND parent = nullptr;
    if (!window || FAILED(window->GetParentWindowHandle(&parent)) || !parent) return;
    // The low word carries the phase and the high word the value cut to 16 bits, so -1 arrives as
    // 0xFFFF.
    SendMessage(parent, WM_COMMAND,
        MAKEWPARAM(static_cast<WORD>(phase), static_cast<WORD>(rounded)),
        reinterpret_cast<LPARAM>(window.Get()));
}

void Slider::FinishInitialisation()
{
    // Fonts belong to the user-interface thread, so the title is laid out here.
    std::lock_guard guard(lock_);
    ComPtr<TextFactory> textFactory;
    // The text format is created only once, with a fixed font name, size `fontSize_` and locale.
    if (!textFormat_ && SUCCEEDED(GetTextFactory(&textFactory)))
        textFactory->CreateTextFormat(QStringLiteral("Arial"), kFontWeightNormal, FontStyle::Normal,
            kFontStretchNormal, fontSize_, QStringLiteral("en-us"), &textFormat_);
    LayOutTitle();
    if (iconResource_ != 0) SetIconResource(iconResource_);
    // An icon file given after the initialiser made the render target but before it set the
    // ready flag was only stored; it is loaded here, so that the track starts after the icon
    // that is really shown.
    LoadIconFromFile();
    // The thumb is placed for whatever value was stored before the resources existed.
    thumb_.x = ThumbXForValue(Track(), minimum_, maximum_, value_);
    DrawClientArea();
    // The base initialisation runs after the slider's own set-up and first draw.
    BarWidget::FinishInitialisation();
}

HRESULT Slider::OnSize(WORD, WORD)
{
    // The size is ignored; drawing reads `Width()` and `Height()` each time.
    return S_OK;
}

HRESULT Slider::OnMouseEnter(Point2F)
{
    SetCursor(LoadStandardCursor(IDC_ARROW));
    return DrawClientArea();
}

HRESULT Slider::OnLeftMouseButtonDown(Point2F point)
{
    {
        std::lock_guard guard(lock_);
        // A press that arrives while a drag is already in progress is ignored.
        if (dragging_) return S_OK;
        // A press counts only strictly between the icon's right edge plus the margin and the width
        // minus the margin.
        if (!(iconRect_.right + margin_ < point.x && point.x < Width() - margin_)) return S_OK;
        thumb_.x = ClampToTrack(Track(), point.x);
        if (WindowObject()) WindowObject()->CaptureMouse();
    }
    // The value is sent before `dragging_` is set, and `UpdateValue` takes the lock itself.
    UpdateValue(kSliderPress);
    std::lock_guard guard(lock_);
    dragging_ = 1;
    return S_OK;
}

HRESULT Slider::OnMouseMove(Point2F point)
{
    {
        std::lock_guard guard(lock_);
        const float x = ClampToTrack(Track(), point.x);
        // Moves without an earlier press on the track do nothing.
        if (!dragging_) return S_OK;
        thumb_.x = x;
    }
    UpdateValue(kSliderDrag);
    return S_OK;
}

HRESULT Slider::OnLeftMouseButtonUp(Point2F point)
{
    bool wasDragging = false;
    {
        std::lock_guard guard(lock_);
        // The mouse capture is released on every button-up, including ones that end no drag.
        if (WindowObject()) WindowObject()->ReleaseMouse();
        const SliderTrack track = Track();
        const float x = ClampToTrack(track, point.x);
        const float w = Width();
        // The thumb snaps only when the release lands strictly inside the track, within 6 DIPs
        // divided by the scale factor of the vertical middle, and with a valid range and nonzero
        // width.
        if (track.left < x && x < track.right
            && std::fabs(point.y - Height() / 2) < 6.0f / ScreenScaleFactor()
            && maximum_ >= minimum_ && w != 0)
            thumb_.x = SnapToStep(track, x);
        wasDragging = dragging_ != 0;
    }
    // A release message is sent only for a drag that began with a press; `dragging_` is cleared
    // afterwards in every case.
    if (wasDragging) UpdateValue(kSliderRelease);
    std::lock_guard guard(lock_);
    dragging_ = 0;
    return S_OK;
}

} // namespace Zivi
