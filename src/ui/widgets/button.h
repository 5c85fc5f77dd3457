// Button: a square child window that shows a picture on a flat background, reacts to hover
// and press, places its tool tip and tells its parent window when it was clicked.
#pragma once

#include "ui/widgets/bar_widget.h"
#include "ui/widgets/widget_interfaces.h"

namespace Zivi {

// The two button colours of the settings store, with their defaults.
inline constexpr const char16_t *kPushInButtonColorName = u"PushInButtonColor";
inline constexpr const char16_t *kSelectedButtonColorName = u"SelectedButtonColor";

class Button : public ControlWidget<IButton> {
public:
    // IButton
    HRESULT SetIconResource(int id) override;
    HRESULT GetIconResource(int *id) override;
    HRESULT SetIconFile(const QString &path) override;
    HRESULT GetIconFile(QString *path) override;
    HRESULT SetCaption(const QString &text, float x, float y) override;
    HRESULT SetState(ButtonState state) override;
    HRESULT GetState(ButtonState *state) override;
    HRESULT SetBorderColor(float r, float g, float b, float a) override;
    HRESULT SetTextColor(float r, float g, float b, float a) override;
    HRESULT SetSwatchColor(float r, float g, float b, float a) override;
    HRESULT SetHover(int hover) override;
    HRESULT DrawClientArea() override;
    HRESULT CreateDeviceResources() override;
    HRESULT CreateFactory() override;
    HRESULT DiscardDeviceResources() override;
    HRESULT LoadIconFromResource() override;
    HRESULT LoadIconFromFile() override;
    HRESULT CreateCaptionLayout() override;

    // IInitializable: reads the two button colours, writing the defaults when missing.
    HRESULT Initialize() override;

    // WindowMessageHandler
    HRESULT OnSize(WORD width, WORD height) override;
    HRESULT OnMouseEnter(Platform::Point2F point) override;
    HRESULT OnMouseLeave() override;
    HRESULT OnLeftMouseButtonDown(Platform::Point2F point) override;
    HRESULT OnLeftMouseButtonUp(Platform::Point2F point) override;
    HRESULT OnDestroy() override;

    // What the widget shows, for its owner's checks.
    Platform::RectF IconRect() const;
    Platform::ColorF CurrentColor() const;
    float IconOpacity() const;
    bool IsHovered() const;
    Platform::ColorF PushedColor() const;
    Platform::ColorF SelectedColor() const;

protected:
    Button();
    ~Button() override;

    // Sends WM_COMMAND to the parent window with this button's window as the second parameter.
    void NotifyParent(WPARAM wParam);
    bool IsDisabledOrInert() const
    {
        return state_ == ButtonState::Disabled || state_ == ButtonState::Inert;
    }
    // Sets the border colour, loads the icon and asks for the first paint.
    void OnResourcesReady() override;
    // Loads the stored picture inside the icon margin, unless an icon is loaded already.
    HRESULT LoadStoredIcon(IconSource source);

    QString caption_;
    float resizeMargin_;
    float insetX_;
    float insetY_;
    float iconMargin_;
    Platform::ColorF normalColor_;
    Platform::ColorF pushedColor_;
    Platform::ColorF selectedColor_;
    Platform::ColorF currentColor_;
    Platform::ColorF swatchColor_;
    Platform::ColorF borderColor_;
    ButtonState state_ = ButtonState::Normal;
    ComPtr<Platform::SolidColorBrush> textBrush_;
    ComPtr<Platform::SolidColorBrush> m_borderBrush;
    float iconOpacity_ = 1.0f;
    int hover_ = 0;
};

} // namespace Zivi
