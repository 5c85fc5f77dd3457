/*
 * Shows one text layout and an optional icon on the widget's own render target, either permanently
 * through SetText or for a timed spell through ShowText; a window timer ends the spell after three
 * ticks by clearing text and icon. The setters keep their values under lock_, and DrawClientArea
 * does nothing until ready_ is set. FinishInitialisation then replays the stored colours, text and
 * icon. Each frame clears the background, draws the icon while visible_, draws the layout when one
 * exists and goes to FinishWidgetDraw.
 */
#include "ui/widgets/text.h"

#include "platform/graphics/bitmap_loader.h"
#include "platform/graphics/graphics_factory.h"
#include "platform/graphics/text_factory.h"
#include "platform/window/native_window.h"
#include "shell/framework/screen_scale.h"
#include "ui/widgets/widget_surface.h"

namespace Zivi {

using namespace Platform;
using namespace WindowApiHelpers;

namespace {
    constexpr const char *kUnit = "Text";
}

// Both sizes are divided by the screen scale factor, so at a factor of 2 the font is 5.5 and the
// margin 5.
Text::Text()
    : fontSize_(11.0f / ScreenScaleFactor())
    , margin_(10.0f / ScreenScaleFactor())
{
}

QString Text::CurrentText() const
{
    std::lock_guard guard(lock_);
    // This is empty while no layout exists, for instance after a timed display has cleared it,
    // even though text_ still holds the last string.
    return textLayout_ ? text_ : QString();
}

bool Text::IsShowing() const
{
    std::lock_guard guard(lock_);
    // An icon counts only while visible_ is set; a layout counts on its own.
    return textLayout_ != nullptr || (visible_ && icon_ != nullptr);
}

bool Text::HasIcon() const
{
    return ReadLocked(icon_) != nullptr;
}

HRESULT Text::SetIconResource(int id)
{
    std::lock_guard guard(lock_);
    iconResource_ = id;
    // Before ready_ is set the id is only stored, and FinishInitialisation applies it later.
    return ready_.IsSet() ? LoadIconFromResource() : S_OK;
}

HRESULT Text::SetIconFile(const QString &path)
{
    std::lock_guard guard(lock_);
    visible_ = true;
    return ReplaceIconFile(path);
}

HRESULT Text::SetText(const QString &text)
{
    {
        std::lock_guard guard(lock_);
        text_ = text;
        // A permanent text replaces any icon. The text is stored even when the method then fails
        // for lack of a render target.
        icon_ = nullptr;
        visible_ = true;
        if (!renderTarget_) return E_FAIL;
        CreateTextLayout();
        TextMetrics metrics;
        // Centres the text vertically with a half-margin indent: a 40-high widget and a 14-high
        // text give the origin (margin / 2, 13).
        if (textLayout_ && SUCCEEDED(textLayout_->GetMetrics(&metrics)))
            textOrigin_ = Point2F { margin_ / 2, (Height() - metrics.height) / 2 };
    }
    return DrawClientArea();
}

HRESULT Text::ShowText(const QString &text, int lines)
{
    {
        std::lock_guard guard(lock_);
        if (!renderTarget_) return E_FAIL;
        lines_ = lines;
        // An empty text keeps the previous string and layout and only restarts the timer.
        if (!text.isEmpty()) {
            text_ = text;
            CreateTextLayout();
            const float h = Height();
            TextMetrics metrics;
            // The text starts at x = h, to the right of the square icon slot. Without metrics, its
            // height is estimated as lines × fontSize_.
            if (textLayout_ && SUCCEEDED(textLayout_->GetMetrics(&metrics)))
                textOrigin_ = Point2F { h, (h - metrics.layoutHeight) / 2 };
            else
                textOrigin_ = Point2F { h, (h - static_cast<float>(lines) * fontSize_) / 2 };
        }
    }
    DrawClientArea();
    // A running display restarts: the new text gets its full three seconds.
    ComPtr<IWindow> window = WindowObject();
    HWND hwnd = nullptr;
    if (!window || FAILED(window->GetWindowHandle(&hwnd)) || !hwnd) return E_FAIL;
    std::lock_guard guard(lock_);
    if (timerId_ != 0) KillTimer(hwnd, timerId_);
    // Any earlier timer is killed first, so only one runs, and counting restarts from zero.
    tickCount_ = 0;
    timerId_ = SetTimer(hwnd, kTextDisplayTimer, kTextDisplayTick);
    return timerId_ != 0 ? S_OK : E_FAIL;
}

void Text::OnDisplayTick()
{
    {
        std::lock_guard guard(lock_);
        // With a 1000 ms period and three ticks needed, the third tick comes about three seconds
        // after ShowText and clears text and icon.
        if (++tickCount_ < kTextDisplayTicks) return;
        icon_ = nullptr;
        textLayout_ = nullptr;
        tickCount_ = 0;
        visible_ = false;
    }
    DrawClientArea();
    ComPtr<IWindow> window = WindowObject();
    HWND hwnd = nullptr;
    if (window && SUCCEEDED(window->GetWindowHandle(&hwnd)) && hwnd)
        KillTimer(hwnd, kTextDisplayTimer);
    std::lock_guard guard(lock_);
    timerId_ = 0;
}

HRESULT Text::SetBorderColor(float r, float g, float b, float a)
{
    std::lock_guard guard(lock_);
    frameColor_ = ColorF { r, g, b, a };
    return RemakeBrush(frameColor_, &frameBrush_);
}

HRESULT Text::SetTextColor(float r, float g, float b, float a)
{
    std::lock_guard guard(lock_);
    textColor_ = ColorF { r, g, b, a };
    // Before ready_ is set or while there is no render target, the colour is only stored;
    // CreateDeviceResources makes the brush from it later.
    if (!ready_.IsSet() || !renderTarget_) return S_OK;
    return renderTarget_->CreateSolidColorBrush(textColor_, &textBrush_);
}

HRESULT Text::SetTextFormat(const QString &family, const QString &, int weight, int style,
    int stretch, float size, const QString &locale)
{
    ComPtr<TextFactory> factory;
    // The format is created outside lock_ and swapped in only on success, so a failure leaves the
    // old format and font size in place.
    HRESULT hr = GetTextFactory(&factory);
    ComPtr<TextFormat> format;
    if (SUCCEEDED(hr))
        hr = factory->CreateTextFormat(
            family, weight, static_cast<FontStyle>(style), stretch, size, locale, &format);
    if (FAILED(hr)) return hr;
    std::lock_guard guard(lock_);
    textFormat_ = format;
    fontSize_ = size;
    return S_OK;
}

HRESULT Text::DrawClientArea()
{
    // Drawing before ready_ is set succeeds without doing anything.
    if (!ready_.IsSet()) return S_OK;
    std::lock_guard guard(lock_);
    HRESULT hr = CreateDeviceResources();
    if (FAILED(hr)) return hr;
    renderTarget_->BeginDraw();
    renderTarget_->Clear(backgroundColor_);
    if (visible_ && icon_) {
        const RectF destination = PixelAlignedIconRect(icon_.Get(), iconRect_);
        renderTarget_->DrawBitmap(
            icon_.Get(), &destination, iconOpacity_, BitmapInterpolation::Linear);
    }
    if (textLayout_ && textBrush_)
        renderTarget_->DrawTextLayout(textOrigin_, textLayout_.Get(), textBrush_.Get());
    return FinishWidgetDraw(&renderTarget_, WindowObject().Get(), kUnit, __LINE__, __LINE__);
}

HRESULT Text::CreateDeviceResources()
{
    std::lock_guard guard(lock_);
    // Resources are made once per render target. After DiscardDeviceResources drops the target,
    // the next draw rebuilds the target, the brushes and the file icon.
    if (renderTarget_) return S_OK;
    HRESULT hr = CreateWidgetRenderTarget(surface_.get(), &renderTarget_);
    if (SUCCEEDED(hr)) hr = renderTarget_->CreateSolidColorBrush(frameColor_, &frameBrush_);
    if (SUCCEEDED(hr)) hr = renderTarget_->CreateSolidColorBrush(textColor_, &textBrush_);
    if (SUCCEEDED(hr)) LoadIconFromFile();
    return hr;
}

HRESULT Text::CreateFactories()
{
    ComPtr<GraphicsFactory> factory;
    HRESULT hr = GetGraphicsFactory(&factory);
    ComPtr<TextFactory> textFactory;
    if (SUCCEEDED(hr)) hr = GetTextFactory(&textFactory);
    std::lock_guard guard(lock_);
    // An existing format, such as one from SetTextFormat, is kept; Arial at fontSize_ is only the
    // default.
    if (SUCCEEDED(hr) && !textFormat_)
        hr = textFactory->CreateTextFormat(QStringLiteral("Arial"), kFontWeightNormal,
            FontStyle::Normal, kFontStretchNormal, fontSize_, QStringLiteral("en-us"),
            &textFormat_);
    return hr;
}

HRESULT Text::DiscardDeviceResources()
{
    return StoreLocked(&renderTarget_, nullptr);
}

HRESULT Text::LoadIconFromResource()
{
    return LoadStoredIcon(IconSource::Resource);
}

HRESULT Text::LoadIconFromFile()
{
    return LoadStoredIcon(IconSource::File);
}

HRESULT Text::LoadStoredIcon(IconSource source)
{
    std::lock_guard guard(lock_);
    if (!renderTarget_ || !HasIconSource(source)) return S_OK;
    const float h = Height();
    // The icon square fills the widget height inside the margin: height 40 and margin 10 give (10,
    // 10, 30, 30). The rectangle is recomputed even when an icon is already loaded, but the
    // picture is not reloaded.
    iconRect_ = RectF { margin_, margin_, h - margin_, h - margin_ };
    if (icon_) return S_OK;
    return LoadIconFor(source, iconRect_, &icon_);
}

HRESULT Text::CreateTextLayout()
{
    std::lock_guard guard(lock_);
    textLayout_ = nullptr;
    if (text_.isEmpty() || !textFormat_) return S_OK;
    ComPtr<TextFactory> factory;
    HRESULT hr = GetTextFactory(&factory);
    const float scale = ScreenScaleFactor();
    if (SUCCEEDED(hr))
        hr = factory->CreateTextLayout(
            text_, textFormat_.Get(), 180.0f / scale, 40.0f / scale - margin_, &textLayout_);
    return hr;
}

HRESULT Text::OnMessageReceived(
    IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    // Only the display timer is handled here; every other message goes to BarWidget.
    if (message == WM_TIMER && wParam == kTextDisplayTimer) {
        OnDisplayTick();
        *result = 0;
        return S_OK;
    }
    return BarWidget::OnMessageReceived(window, message, wParam, lParam, result);
}

void Text::FinishInitialisation()
{
    // Fonts belong to the user-interface thread, so the text is laid out here.
    CreateFactories();
    std::lock_guard guard(lock_);
    // Rerunning the setters with their own stored values makes the brushes, the layout and the
    // icon, now that the text format exists.
    SetBorderColor(frameColor_.r, frameColor_.g, frameColor_.b, frameColor_.a);
    SetTextColor(textColor_.r, textColor_.g, textColor_.b, textColor_.a);
    if (!text_.isEmpty()) SetText(text_);
    if (iconResource_ != 0) SetIconResource(iconResource_);
    if (!iconFile_.isEmpty()) SetIconFile(iconFile_);
    DrawClientArea();
    BarWidget::FinishInitialisation();
}

HRESULT Text::OnSize(WORD, WORD)
{
    std::lock_guard guard(lock_);
    if (!renderTarget_ || !surface_) return S_OK;
    const QSize pixels = surface_->PixelSize();
    // The render target follows the surface's pixel size, not the width and height passed in.
    return renderTarget_->Resize(SizeU {
        static_cast<std::uint32_t>(pixels.width()), static_cast<std::uint32_t>(pixels.height()) });
}

} // namespace Zivi
