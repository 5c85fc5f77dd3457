// WindowBottomRBar: the pen properties below the preview's right part: stroke width, line
// (ink) colour, fill colour and font.
#pragma once

#include <array>

#include "ui/bars/bar_base.h"
#include "ui/dialogs/colour_picker.h"
#include "ui/widgets/widget_interfaces.h"

namespace Zivi {

// These setting names are read by WindowBottomRBar::Initialize; the width is stored as a whole
// number and each colour as one packed dword.
inline constexpr const char16_t *kStrokeWidthName = u"StrokeWidth";
inline constexpr const char16_t *kLineColorName = u"LineColor";
inline constexpr const char16_t *kFillColorName = u"FillColor";

// Bar of pen settings whose values live in the members below and are read back through the
// accessors.
class WindowBottomRBar : public BarBase {
public:
    using Interfaces = InterfaceList<WindowApiHelpers::IWindowLayoutChild, IInitializable,
        WindowApiHelpers::IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

    enum Control { Width, LineColor, FillColor, Font, kCount };

    HRESULT Initialize() override;
    HRESULT OnCreate() override;
    HRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;

    WindowApiHelpers::IWindow *ControlWindow(Control control) const
    {
        return windows_[control].Get();
    }
    // These return copies, so the values seen are the ones held at the time of the call.
    Platform::ColorF LineColorValue() const { return lineColor_; }
    Platform::ColorF FillColorValue() const { return fillColor_; }
    float StrokeWidth() const { return strokeWidth_; }

protected:
    WindowBottomRBar() = default;
    ~WindowBottomRBar() override = default;

private:
    void PickColor(
        IButton *button, Platform::ColorF *color, CustomColors *customColors, WORD command);

    std::array<ComPtr<WindowApiHelpers::IWindow>, kCount> windows_;
    // The defaults apply whenever Initialize finds no stored value.
    Platform::ColorF lineColor_ = Platform::ColorF::FromRgb(0x0000FF);
    Platform::ColorF fillColor_ = Platform::ColorF::FromRgb(0xFFB6C1);
    // The default lies inside the slider's 1 to 50 range.
    float strokeWidth_ = 15.0f;
    // Each colour button has its own custom colour set, zero-initialized and kept between picker
    // runs.
    CustomColors lineCustomColors_ {};
    CustomColors fillCustomColors_ {};
};

} // namespace Zivi
