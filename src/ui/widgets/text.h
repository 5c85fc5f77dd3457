// Text: a label with an optional icon and one line of text, shown permanently or for three
// seconds.
#pragma once

#include <cstdint>

#include "ui/widgets/bar_widget.h"
#include "ui/widgets/widget_interfaces.h"

namespace Zivi {

// The display timer's id on the label's window and its period.
inline constexpr std::uintptr_t kTextDisplayTimer = 1;
inline constexpr UINT kTextDisplayTick = 1000;
inline constexpr int kTextDisplayTicks = 3;

class Text : public ControlWidget<IText> {
public:
    HRESULT SetIconResource(int id) override;
    HRESULT SetIconFile(const QString &path) override;
    HRESULT SetText(const QString &text) override;
    HRESULT ShowText(const QString &text, int lines) override;
    HRESULT SetBorderColor(float r, float g, float b, float a) override;
    HRESULT SetTextColor(float r, float g, float b, float a) override;
    HRESULT SetTextFormat(const QString &family, const QString &collection, int weight, int style,
        int stretch, float size, const QString &locale) override;
    HRESULT DrawClientArea() override;
    HRESULT CreateDeviceResources() override;
    HRESULT CreateFactories() override;
    HRESULT DiscardDeviceResources() override;
    HRESULT LoadIconFromResource() override;
    HRESULT LoadIconFromFile() override;
    HRESULT CreateTextLayout() override;

    // The display timer's ticks; the rest as every bar widget.
    HRESULT OnMessageReceived(WindowApiHelpers::IWindow *window, UINT message, WPARAM wParam,
        LPARAM lParam, LRESULT *result) override;
    HRESULT OnSize(WORD width, WORD height) override;

    // For the owner's checks.
    QString CurrentText() const;
    bool IsShowing() const; // a text or an icon is on show
    bool HasIcon() const;

protected:
    Text();
    ~Text() override = default;

    // Makes the text format, then applies the colours, text and icon stored so far.
    void FinishInitialisation() override;

private:
    void OnDisplayTick();
    // Places the icon square inside the margin and loads the stored picture when none is.
    HRESULT LoadStoredIcon(IconSource source);

    int lines_ = 1;
    QString text_;
    float fontSize_;
    Platform::Point2F textOrigin_;
    float margin_;
    Platform::ColorF backgroundColor_ { 0.9254902f, 0.9254902f, 0.9254902f, 1.0f };
    Platform::ColorF frameColor_ { 0, 0, 0, 1 };
    Platform::ColorF textColor_ { 0, 0, 0, 1 };
    ComPtr<Platform::SolidColorBrush> frameBrush_;
    float iconOpacity_ = 1.0f;
    ComPtr<Platform::SolidColorBrush> textBrush_;
    ComPtr<Platform::TextFormat> textFormat_;
    ComPtr<Platform::TextLayout> textLayout_;
    int tickCount_ = 0;
    std::uintptr_t timerId_ = 0;
    bool visible_ = false;
};

} // namespace Zivi
