/*
 * Implements a clickable picture button that keeps its colours, state, hover flag and icon under
 * `lock_` and repaints through `DrawClientArea`. `Initialize` takes the pushed and selected
 * colours from the settings store. `SetState` and the mouse handlers choose `currentColor_` and
 * `iconOpacity_` and then redraw. `DrawClientArea` does nothing until `ready_` is set; after that
 * it builds the render target and brushes when they are missing, clears to the current colour,
 * outlines the button while hovered and draws the icon. A left-button release inside the client
 * area sends `WM_COMMAND` to the parent window.
 */
#include "ui/widgets/button.h"

#include "platform/graphics/graphics_factory.h"
#include "platform/window/native_window.h"
#include "settings/setting_formats.h"
#include "settings/settings_store.h"
#include "base/log.h"
#include "shell/framework/screen_scale.h"
#include "ui/widgets/widget_surface.h"

namespace Zivi {

using namespace Platform;
using namespace WindowApiHelpers;

namespace {
    // Tags this unit's log lines; it is passed to the log helpers together with `__LINE__`.
    constexpr const char *kUnit = "Button";

    // Reads one colour of the settings store; when it cannot be read, stores the default.
    void ReadButtonColor(QStringView name, ColorF *color)
    {
        std::uint32_t value = 0;
        if (ReadSettingDword(name, &value) == kSettingsOk) {
            // The packed dword is split into its four channels and copied into `*color` in red,
            // green, blue, alpha order.
            const SettingColor read = UnpackSettingColor(value);
            *color = ColorF { read.red, read.green, read.blue, read.alpha };
        } else {
            // `*color` still holds the caller's default here, and that default is packed and
            // written back so the next read succeeds.
            WriteSettingDword(
                name, PackSettingColor(SettingColor { color->r, color->g, color->b, color->a }));
        }
    }
} // namespace

// The margins are divided by the screen scale factor, so at factor 2 the resize margin is 6 and
// the inset 3. `insetY_`, `iconMargin_` and `currentColor_` can copy `insetX_` and `normalColor_`
// because those members are declared before them.
Button::Button()
    : resizeMargin_(12.0f / WindowApiHelpers::ScreenScaleFactor())
    , insetX_(6.0f / WindowApiHelpers::ScreenScaleFactor())
    , insetY_(insetX_)
    , iconMargin_(insetX_)
    , normalColor_ { 0.9254902f, 0.9254902f, 0.9254902f, 1.0f }
    , pushedColor_ { 0.1882353f, 0.5137255f, 0.9843137f, 1.0f }
    , selectedColor_ { 0.6431373f, 0.8039216f, 1.0f, 1.0f }
    , currentColor_(normalColor_)
    , swatchColor_ { 0, 0, 1, 1 }
    , borderColor_ { 0, 0, 0, 1 }
{
}

Button::~Button() = default;

HRESULT Button::Initialize()
{
    std::lock_guard guard(lock_);
    // The constructor's colours serve as the defaults that `ReadButtonColor` falls back to and
    // stores.
    ReadButtonColor(kPushInButtonColorName, &pushedColor_);
    ReadButtonColor(kSelectedButtonColorName, &selectedColor_);
    // Resets the background to the normal colour; `Initialize` itself does not redraw.
    currentColor_ = normalColor_;
    return S_OK;
}

HRESULT Button::SetIconResource(int id)
{
    return ReplaceIconResource(id);
}

HRESULT Button::GetIconResource(int *id)
{
    return CopyLocked(iconResource_, id);
}

HRESULT Button::SetIconFile(const QString &path)
{
    return ReplaceIconFile(path);
}

HRESULT Button::GetIconFile(QString *path)
{
    return CopyLocked(iconFile_, path);
}

// The caption is only stored, but the offsets overwrite `insetX_` and `insetY_`, which
// `ColorButton` uses as its swatch margins.
HRESULT Button::SetCaption(const QString &text, float x, float y)
{
    std::lock_guard guard(lock_);
    caption_ = text;
    insetX_ = x;
    insetY_ = y;
    return S_OK;
}

HRESULT Button::SetState(ButtonState state)
{
    {
        // The state and the colour chosen for it change under one lock; the redraw runs after the
        // block, because `DrawClientArea` takes the lock itself.
        std::lock_guard guard(lock_);
        state_ = state;
        switch (state) {
        case ButtonState::Disabled:
            // A disabled button loses its hover border and shows its icon at 0.3 opacity.
            hover_ = 0;
            currentColor_ = normalColor_;
            iconOpacity_ = 0.3f;
            break;
        case ButtonState::Normal:
            currentColor_ = normalColor_;
            iconOpacity_ = 1.0f;
            break;
        case ButtonState::Pushed:
            currentColor_ = pushedColor_;
            iconOpacity_ = 1.0f;
            break;
        case ButtonState::Selected:
            currentColor_ = selectedColor_;
            iconOpacity_ = 1.0f;
            break;
        // `Inert` changes only `state_`; colour, opacity and hover stay as they were.
        case ButtonState::Inert:
            break;
        }
    }
    return DrawClientArea();
}

HRESULT Button::GetState(ButtonState *state)
{
    return CopyLocked(state_, state);
}

HRESULT Button::SetBorderColor(float r, float g, float b, float a)
{
    std::lock_guard guard(lock_);
    // The colour is stored before the brush is remade, so `CreateDeviceResources` uses it when it
    // next builds the target; nothing is redrawn here.
    borderColor_ = ColorF { r, g, b, a };
    return RemakeBrush(borderColor_, &m_borderBrush);
}

HRESULT Button::SetTextColor(float r, float g, float b, float a)
{
    // The text colour is not stored: a newly built render target gets a black text brush again.
    return RemakeBrush(ColorF { r, g, b, a }, &textBrush_);
}

HRESULT Button::SetSwatchColor(float r, float g, float b, float a)
{
    {
        std::lock_guard guard(lock_);
        // `Button` never draws `swatchColor_`; `ColorButton` builds its swatch brush from it on
        // each draw.
        swatchColor_ = ColorF { r, g, b, a };
    }
    return DrawClientArea();
}

HRESULT Button::SetHover(int hover)
{
    // Only the flag changes; the border appears or disappears on the next draw.
    return StoreLocked(&hover_, hover);
}

HRESULT Button::DrawClientArea()
{
    // Before `ready_` is set a draw is skipped and still reports success.
    if (!ready_.IsSet()) return S_OK;
    std::lock_guard guard(lock_);
    // Runs on every draw; when the target already exists it only attempts the icon load.
    HRESULT hr = CreateDeviceResources();
    if (FAILED(hr)) return hr;
    renderTarget_->BeginDraw();
    renderTarget_->Clear(currentColor_);
    const SizeF size = renderTarget_->GetSize();
    // The one-pixel border is drawn only while hovered and only if the border brush exists.
    if (m_borderBrush && hover_)
        renderTarget_->DrawRectangle(
            RectF { 0, 0, size.width, size.height }, m_borderBrush.Get(), 1.0f);
    if (!m_borderBrush) WriteLog("%s:%d:DrawClientArea m_borderBrush is NULL!", kUnit, __LINE__);
    if (icon_) {
        const RectF destination = PixelAlignedIconRect(icon_.Get(), iconRect_);
        renderTarget_->DrawBitmap(
            icon_.Get(), &destination, iconOpacity_, BitmapInterpolation::Linear);
    } else
        LogMissingIcon(kUnit, __LINE__, "m_buttonIcon");
    return FinishWidgetDraw(&renderTarget_, WindowObject().Get(), kUnit, __LINE__, __LINE__);
}

HRESULT Button::CreateDeviceResources()
{
    std::lock_guard guard(lock_);
    HRESULT hr = S_OK;
    if (!renderTarget_) {
        // The icon is dropped along with the old target, so `LoadIconFromFile` below loads it
        // again for the new one.
        icon_ = nullptr;
        hr = CreateWidgetRenderTarget(surface_.get(), &renderTarget_);
        // Each step runs only if the previous one succeeded, and the first failure is returned.
        if (SUCCEEDED(hr)) hr = renderTarget_->CreateSolidColorBrush(borderColor_, &m_borderBrush);
        if (SUCCEEDED(hr))
            hr = renderTarget_->CreateSolidColorBrush(ColorF { 0, 0, 0, 1 }, &textBrush_);
        if (FAILED(hr)) return hr;
    }
    // A picture that cannot be read leaves the button without an icon; drawing logs that.
    LoadIconFromFile();
    return S_OK;
}

HRESULT Button::CreateFactory()
{
    ComPtr<GraphicsFactory> factory;
    // The factory is fetched and released at once; only the result code is kept.
    return GetGraphicsFactory(&factory);
}

HRESULT Button::DiscardDeviceResources()
{
    // Only the target is cleared; the next `CreateDeviceResources` rebuilds the target, both
    // brushes and the icon.
    return StoreLocked(&renderTarget_, nullptr);
}

HRESULT Button::LoadIconFromResource()
{
    return LoadStoredIcon(IconSource::Resource);
}

HRESULT Button::LoadIconFromFile()
{
    return LoadStoredIcon(IconSource::File);
}

HRESULT Button::LoadStoredIcon(IconSource source)
{
    std::lock_guard guard(lock_);
    // A freshly loaded icon goes back to the icon margin; one already loaded keeps its place
    // (after a resize, the resize margin).
    if (!renderTarget_ || !HasIconSource(source) || icon_) return S_OK;
    const SizeF size = renderTarget_->GetSize();
    // The rectangle keeps `iconMargin_` on each side; a 40 by 40 target with margin 6 gives {6, 6,
    // 34, 34}.
    const RectF rect { iconMargin_, iconMargin_, size.width - iconMargin_,
        size.height - iconMargin_ };
    const HRESULT hr = LoadIconFor(source, rect, &icon_);
    // `iconRect_` changes only when the load succeeded.
    if (SUCCEEDED(hr)) iconRect_ = rect;
    return hr;
}

HRESULT Button::CreateCaptionLayout()
{
    // The caption is kept but never drawn: there is no text factory for it.
    return S_OK;
}

void Button::OnResourcesReady()
{
    // Replays the stored border colour and icon settings now that device resources can be made.
    SetBorderColor(borderColor_.r, borderColor_.g, borderColor_.b, borderColor_.a);
    if (iconResource_ != 0) SetIconResource(iconResource_);
    if (!iconFile_.isEmpty()) SetIconFile(iconFile_);
    // A paint that came before the resources existed drew nothing.
    RequestWidgetPaint(WindowObject().Get());
    // Nothing of the start-up needs the user-interface thread.
    startupDone_ = true;
}

HRESULT Button::OnSize(WORD width, WORD height)
{
    std::lock_guard guard(lock_);
    if (!renderTarget_) return S_OK;
    float dpiX = 96, dpiY = 96;
    renderTarget_->GetDpi(&dpiX, &dpiY);
    // The target is resized to the surface's pixel size when a surface exists, otherwise to the
    // size from the message.
    const QSize pixels = surface_ ? surface_->PixelSize() : QSize(width, height);
    const HRESULT hr = renderTarget_->Resize(SizeU {
        static_cast<std::uint32_t>(pixels.width()), static_cast<std::uint32_t>(pixels.height()) });
    // The message counts in window pixels; the button draws in its target's DIPs.
    const float w = static_cast<float>(width) * 96.0f / dpiX;
    // For example, a width of 120 at 144 DPI becomes 80 DIPs, and with a resize margin of 12 the
    // icon spans 12 to 68.
    const float h = static_cast<float>(height) * 96.0f / dpiY;
    iconRect_ = RectF { resizeMargin_, resizeMargin_, w - resizeMargin_, h - resizeMargin_ };
    return hr;
}

HRESULT Button::OnMouseEnter(Point2F)
{
    // The cursor is set before the state check, so disabled and inert buttons still show the
    // arrow.
    SetCursor(LoadStandardCursor(IDC_ARROW));
    {
        std::lock_guard guard(lock_);
        if (IsDisabledOrInert()) return S_OK;
        hover_ = 1;
    }
    return DrawClientArea();
}

HRESULT Button::OnMouseLeave()
{
    {
        std::lock_guard guard(lock_);
        // Undoes the pushed colour of a press that left the button; a button in the `Pushed` state
        // keeps its colour.
        if (state_ == ButtonState::Normal) currentColor_ = normalColor_;
        if (state_ == ButtonState::Selected) currentColor_ = selectedColor_;
        // Disabled and inert buttons keep `hover_` as it is and are not redrawn.
        if (IsDisabledOrInert()) return S_OK;
        hover_ = 0;
    }
    return DrawClientArea();
}

HRESULT Button::OnLeftMouseButtonDown(Point2F)
{
    {
        std::lock_guard guard(lock_);
        if (IsDisabledOrInert()) return S_OK;
        // Captures the mouse so that the matching button-up arrives here even when it happens
        // outside the button.
        if (WindowObject()) WindowObject()->CaptureMouse();
        // Only the colour goes to pushed; `state_` is not changed by a press.
        currentColor_ = pushedColor_;
        iconOpacity_ = 1.0f;
    }
    return DrawClientArea();
}

HRESULT Button::OnLeftMouseButtonUp(Point2F point)
{
    if (IsDisabledOrInert()) return S_OK;
    ComPtr<IWindow> window = WindowObject();
    if (!window) return S_OK;
    // Capture is released before the hit test, and the point is compared with the client rectangle
    // from 0 to `right` and 0 to `bottom`.
    window->ReleaseMouse();
    RECT client;
    window->GetClientArea(&client);
    // The edges count as inside.
    if (point.x >= 0 && point.x <= static_cast<float>(client.right) && point.y >= 0
        && point.y <= static_cast<float>(client.bottom))
        NotifyParent(0);
    // `currentColor_` is not reset here; it stays pushed until `OnMouseLeave` or `SetState`
    // changes it.
    return DrawClientArea();
}

HRESULT Button::OnDestroy()
{
    return S_OK;
}

void Button::NotifyParent(WPARAM wParam)
{
    ComPtr<IWindow> window = WindowObject();
    HWND parent = nullptr;
    // Returns silently when there is no window, the parent lookup fails or there is no parent.
    if (!window || FAILED(window->GetParentWindowHandle(&parent)) || !parent) return;
    // `SendMessage` is synchronous, so the parent handles the command before this returns.
    SendMessage(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(window.Get()));
}

RectF Button::IconRect() const
{
    return ReadLocked(iconRect_);
}

ColorF Button::CurrentColor() const
{
    return ReadLocked(currentColor_);
}

float Button::IconOpacity() const
{
    return ReadLocked(iconOpacity_);
}

bool Button::IsHovered() const
{
    // Any nonzero value given to `SetHover` counts as hovered.
    return ReadLocked(hover_) != 0;
}

ColorF Button::PushedColor() const
{
    return ReadLocked(pushedColor_);
}

ColorF Button::SelectedColor() const
{
    return ReadLocked(selectedColor_);
}

} // namespace Zivi
