#include "ui/widgets/button.h"

#include "platform/graphics/graphics_factory.h"
#include "platform/window/native_window.h"
#include "settings/setting_formats.h"
#include "settings/settings_store.h"
#include "base/log.h"
#include "shell/framework/screen_scale.h"
#include "ui/widgets/tool_tip_placement.h"
#include "ui/widgets/widget_surface.h"

namespace Zivi {

using namespace Platform;
using namespace WindowApiHelpers;

namespace {
    constexpr const char *kUnit = "Button";

    // Reads one colour of the settings store; when it cannot be read, stores the default.
    void ReadButtonColor(QStringView name, ColorF *color)
    {
        std::uint32_t value = 0;
        if (ReadSettingDword(name, &value) == kSettingsOk) {
            const SettingColor read = UnpackSettingColor(value);
            *color = ColorF { read.red, read.green, read.blue, read.alpha };
        } else {
            WriteSettingDword(
                name, PackSettingColor(SettingColor { color->r, color->g, color->b, color->a }));
        }
    }
} // namespace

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
    ReadButtonColor(kPushInButtonColorName, &pushedColor_);
    ReadButtonColor(kSelectedButtonColorName, &selectedColor_);
    currentColor_ = normalColor_;
    return S_OK;
}

HRESULT Button::SetIconResource(int id)
{
    std::lock_guard guard(lock_);
    iconResource_ = id;
    m_buttonIcon = nullptr;
    return ready_.IsSet() ? LoadIconFromResource() : S_OK;
}

HRESULT Button::GetIconResource(int *id)
{
    if (!id) return E_POINTER;
    std::lock_guard guard(lock_);
    *id = iconResource_;
    return S_OK;
}

HRESULT Button::SetIconFile(const QString &path)
{
    std::lock_guard guard(lock_);
    iconFile_ = path;
    m_buttonIcon = nullptr;
    return ready_.IsSet() ? LoadIconFromFile() : S_OK;
}

HRESULT Button::GetIconFile(QString *path)
{
    if (!path) return E_POINTER;
    std::lock_guard guard(lock_);
    *path = iconFile_;
    return S_OK;
}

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
        std::lock_guard guard(lock_);
        state_ = state;
        switch (state) {
        case ButtonState::Disabled:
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
        case ButtonState::Inert:
            break;
        }
    }
    return DrawClientArea();
}

HRESULT Button::GetState(ButtonState *state)
{
    if (!state) return E_POINTER;
    std::lock_guard guard(lock_);
    *state = state_;
    return S_OK;
}

HRESULT Button::SetBorderColor(float r, float g, float b, float a)
{
    std::lock_guard guard(lock_);
    borderColor_ = ColorF { r, g, b, a };
    if (!renderTarget_) return E_FAIL;
    return renderTarget_->CreateSolidColorBrush(borderColor_, &m_borderBrush);
}

HRESULT Button::SetTextColor(float r, float g, float b, float a)
{
    std::lock_guard guard(lock_);
    if (!renderTarget_) return E_FAIL;
    return renderTarget_->CreateSolidColorBrush(ColorF { r, g, b, a }, &textBrush_);
}

HRESULT Button::SetSwatchColor(float r, float g, float b, float a)
{
    {
        std::lock_guard guard(lock_);
        swatchColor_ = ColorF { r, g, b, a };
    }
    return DrawClientArea();
}

HRESULT Button::SetHover(int hover)
{
    std::lock_guard guard(lock_);
    hover_ = hover;
    return S_OK;
}

HRESULT Button::DrawClientArea()
{
    if (!ready_.IsSet()) return S_OK;
    std::lock_guard guard(lock_);
    HRESULT hr = CreateDeviceResources();
    if (FAILED(hr)) return hr;
    renderTarget_->BeginDraw();
    renderTarget_->Clear(currentColor_);
    const SizeF size = renderTarget_->GetSize();
    if (m_borderBrush && hover_)
        renderTarget_->DrawRectangle(
            RectF { 0, 0, size.width, size.height }, m_borderBrush.Get(), 1.0f);
    if (!m_borderBrush) WriteLog("%s:%d:DrawClientArea m_borderBrush is NULL!", kUnit, __LINE__);
    if (m_buttonIcon) {
        const RectF destination = PixelAlignedIconRect(m_buttonIcon.Get(), iconRect_);
        renderTarget_->DrawBitmap(
            m_buttonIcon.Get(), &destination, iconOpacity_, BitmapInterpolation::Linear);
    } else
        WriteLog("%s:%d:DrawClientArea m_buttonIcon is NULL!", kUnit, __LINE__);
    return FinishWidgetDraw(&renderTarget_, WindowObject().Get(), kUnit, __LINE__, __LINE__);
}

HRESULT Button::CreateDeviceResources()
{
    std::lock_guard guard(lock_);
    HRESULT hr = S_OK;
    if (!renderTarget_) {
        m_buttonIcon = nullptr;
        hr = CreateWidgetRenderTarget(surface_.get(), &renderTarget_);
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
    return GetGraphicsFactory(&factory);
}

HRESULT Button::DiscardDeviceResources()
{
    std::lock_guard guard(lock_);
    renderTarget_ = nullptr;
    return S_OK;
}

HRESULT Button::LoadIconFromResource()
{
    std::lock_guard guard(lock_);
    if (!renderTarget_ || iconResource_ == 0) return S_OK;
    const SizeF size = renderTarget_->GetSize();
    const RectF rect { iconMargin_, iconMargin_, size.width - iconMargin_,
        size.height - iconMargin_ };
    // A freshly loaded icon goes back to the icon margin; one already loaded keeps its place
    // (after a resize, the resize margin).
    if (m_buttonIcon) return S_OK;
    const HRESULT hr
        = LoadWidgetIconResource(renderTarget_.Get(), iconResource_, rect, &m_buttonIcon);
    if (SUCCEEDED(hr)) iconRect_ = rect;
    return hr;
}

HRESULT Button::LoadIconFromFile()
{
    std::lock_guard guard(lock_);
    if (!renderTarget_ || iconFile_.isEmpty()) return S_OK;
    const SizeF size = renderTarget_->GetSize();
    const RectF rect { iconMargin_, iconMargin_, size.width - iconMargin_,
        size.height - iconMargin_ };
    // A freshly loaded icon goes back to the icon margin; one already loaded keeps its place
    // (after a resize, the resize margin).
    if (m_buttonIcon) return S_OK;
    const HRESULT hr = LoadWidgetIcon(renderTarget_.Get(), iconFile_, rect, &m_buttonIcon);
    if (SUCCEEDED(hr)) iconRect_ = rect;
    return hr;
}

HRESULT Button::CreateCaptionLayout()
{
    // The caption is kept but never drawn: there is no text factory for it.
    return S_OK;
}

HRESULT Button::SetLayoutHost(IWindow *host)
{
    std::lock_guard guard(lock_);
    layoutWindow_ = ComPtr<IWindow>(host);
    return S_OK;
}

HRESULT Button::ReleaseLayout()
{
    std::lock_guard guard(lock_);
    layoutWindow_ = nullptr;
    return S_OK;
}

HRESULT Button::OnMessageReceived(
    IWindow *window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    if (AnswerToolTipShow(message, lParam, result)) return S_OK;
    return WindowMessageHandler::OnMessageReceived(window, message, wParam, lParam, result);
}

void Button::RunInitialiser()
{
    CreateFactory();
    CreateDeviceResources();
    ready_.Set();
    std::lock_guard guard(lock_);
    SetBorderColor(borderColor_.r, borderColor_.g, borderColor_.b, borderColor_.a);
    if (iconResource_ != 0) SetIconResource(iconResource_);
    if (!iconFile_.isEmpty()) SetIconFile(iconFile_);
    // A paint that came before the resources existed drew nothing.
    RequestWidgetPaint(WindowObject().Get());
}

HRESULT Button::OnCreate()
{
    HWND hwnd = nullptr;
    if (WindowObject()) WindowObject()->GetWindowHandle(&hwnd);
    if (!hwnd) return E_FAIL;
    surface_ = hwnd->Surface();
    // The thread keeps the button alive until it is done.
    StartInitialiserThread(
        ComPtr<IUnknown>(static_cast<IButton *>(this)), [this] { RunInitialiser(); });
    return S_OK;
}

HRESULT Button::OnRender()
{
    return DrawClientArea();
}

HRESULT Button::OnSize(WORD width, WORD height)
{
    std::lock_guard guard(lock_);
    if (!renderTarget_) return S_OK;
    float dpiX = 96, dpiY = 96;
    renderTarget_->GetDpi(&dpiX, &dpiY);
    const QSize pixels = surface_ ? surface_->PixelSize() : QSize(width, height);
    const HRESULT hr = renderTarget_->Resize(SizeU {
        static_cast<std::uint32_t>(pixels.width()), static_cast<std::uint32_t>(pixels.height()) });
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    iconRect_ = RectF { resizeMargin_, resizeMargin_, w - resizeMargin_, h - resizeMargin_ };
    return hr;
}

HRESULT Button::OnMouseEnter(Point2F)
{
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
        if (state_ == ButtonState::Normal) currentColor_ = normalColor_;
        if (state_ == ButtonState::Selected) currentColor_ = selectedColor_;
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
        if (WindowObject()) WindowObject()->CaptureMouse();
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
    window->ReleaseMouse();
    RECT client;
    window->GetClientArea(&client);
    // The edges count as inside.
    if (point.x >= 0 && point.x <= static_cast<float>(client.right) && point.y >= 0
        && point.y <= static_cast<float>(client.bottom))
        NotifyParent(0);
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
    if (!window || FAILED(window->GetParentWindowHandle(&parent)) || !parent) return;
    SendMessage(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(window.Get()));
}

RectF Button::IconRect() const
{
    std::lock_guard guard(lock_);
    return iconRect_;
}

ColorF Button::CurrentColor() const
{
    std::lock_guard guard(lock_);
    return currentColor_;
}

float Button::IconOpacity() const
{
    std::lock_guard guard(lock_);
    return iconOpacity_;
}

bool Button::IsHovered() const
{
    std::lock_guard guard(lock_);
    return hover_ != 0;
}

ColorF Button::PushedColor() const
{
    std::lock_guard guard(lock_);
    return pushedColor_;
}

ColorF Button::SelectedColor() const
{
    std::lock_guard guard(lock_);
    return selectedColor_;
}

} // namespace Zivi
