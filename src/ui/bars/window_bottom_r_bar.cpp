/*
 * Loads the stroke width and the two colours from settings in Initialize, builds a width slider,
 * line and fill colour buttons and a font button in OnCreate, and routes their clicks in
 * OnCommand. Initialize has to run before OnCreate, because OnCreate seeds the slider value and
 * both swatches from strokeWidth_, lineColor_ and fillColor_. Colour clicks go through PickColor,
 * which updates the member colour and sends its address to the main window. Width changes are
 * posted with the value packed into the command word.
 */
#include "ui/bars/window_bottom_r_bar.h"

#include "settings/setting_formats.h"
#include "settings/settings_store.h"
#include "ui/bars/bar_control.h"
#include "ui/widgets/button.h"
#include "ui/widgets/color_button.h"
#include "ui/widgets/slider.h"

namespace Zivi {

using namespace Platform;
using namespace WindowApiHelpers;

namespace {
    // On any read failure *color is left untouched, so the caller's default survives; on success
    // the packed dword is split into its four channels.
    void ReadColor(QStringView name, ColorF *color)
    {
        std::uint32_t value = 0;
        if (ReadSettingDword(name, &value) != kSettingsOk) return;
        const SettingColor read = UnpackSettingColor(value);
        *color = ColorF { read.red, read.green, read.blue, read.alpha };
    }
} // namespace

HRESULT WindowBottomRBar::Initialize()
{
    BarBase::Initialize();
    // Each value is read whatever happened to the others; a missing one keeps its default.
    std::uint32_t width = 0;
    // The stored width is an integer, so a stored 8 becomes 8.0f; a failed read keeps the 15.0f
    // default.
    if (ReadSettingDword(kStrokeWidthName, &width) == kSettingsOk)
        strokeWidth_ = static_cast<float>(width);
    ReadColor(kLineColorName, &lineColor_);
    ReadColor(kFillColorName, &fillColor_);
    return S_OK;
}

HRESULT WindowBottomRBar::OnCreate()
{
    IWindow *bar = BarWindow();
    const float scale = ScreenScaleFactor();
    ComPtr<ISlider> slider;
    ComPtr<IButton> button;
    // Each later control is built only if every earlier one succeeded, so the first failing
    // HRESULT is returned and the remaining slots of windows_ stay null.
    HRESULT hr = BuildBarControl<Slider>(bar, { 13, 5, 140, 40 }, u"NsO-bf-I5f.ibShadowedToolTip",
        u"tip_width.png", &windows_[Width], &slider);
    if (SUCCEEDED(hr)) {
        // The width is truncated to int for the slider, e.g. 15.9f would show as 15.
        slider->SetMinimum(1);
        slider->SetMaximum(50);
        slider->SetValue(static_cast<int>(strokeWidth_));
    }
    if (SUCCEEDED(hr))
        hr = BuildBarControl<ColorButton>(bar, { 166, 5, 50, 40 }, u"a7P-Vm-crK.ibShadowedToolTip",
            nullptr, &windows_[LineColor], &button);
    if (SUCCEEDED(hr)) {
        // The caption sizes shrink with the screen scale, e.g. a scale of 2 gives 3.5 and 7.
        button->SetCaption(QString(), 7.0f / scale, 14.0f / scale);
        button->SetSwatchColor(lineColor_.r, lineColor_.g, lineColor_.b, lineColor_.a);
    }
    if (SUCCEEDED(hr))
        hr = BuildBarControl<ColorButton>(bar, { 229, 5, 50, 40 }, u"3R6-Lx-fq7.ibShadowedToolTip",
            nullptr, &windows_[FillColor], &button);
    if (SUCCEEDED(hr)) {
        button->SetCaption(QString(), 7.0f / scale, 7.0f / scale);
        button->SetSwatchColor(fillColor_.r, fillColor_.g, fillColor_.b, fillColor_.a);
    }
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Button>(bar, { 292, 5, 40, 40 }, u"Sr9-Ol-s5j.ibShadowedToolTip",
            u"button_font.png", &windows_[Font], &button);
    // Reaching here with success means all four slots of windows_ are filled.
    return hr;
}

void WindowBottomRBar::PickColor(
    IButton *button, ColorF *color, CustomColors *customColors, WORD command)
{
    // The button goes back to Normal before the picker opens.
    button->SetState(ButtonState::Normal);
    HWND owner = nullptr;
    BarWindow()->GetParentWindowHandle(&owner);
    std::uint32_t colorRef = ColorRefOf(*color);
    ColorPickerData data;
    // Alpha becomes a 0 to 255 opacity by truncation, e.g. 0.5 gives 127.
    data.opacity = static_cast<int>(color->a * 255.0f);
    data.command = command;
    data.button = ComPtr<IButton>(button);
    // The command and button travel with the picker data, so the picker can address both while it
    // is open.
    if (RunColorPicker(owner, &colorRef, customColors, &data))
        *color = PickedColor(colorRef, data.opacity);
    // OK or cancel, the swatch and the pane get the colour that now holds, which undoes the
    // live preview after a cancel.
    button->SetSwatchColor(color->r, color->g, color->b, color->a);
    // The LPARAM is the address of the member colour, which stays valid for as long as the bar
    // exists.
    SendToMainWindow(BarWindow(), MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(color));
}

HRESULT WindowBottomRBar::OnCommand(WPARAM, LPARAM lParam)
{
    // lParam is the control window that raised the command; a null window or one that matches no
    // slot is ignored.
    auto *window = reinterpret_cast<IWindow *>(lParam);
    if (!window) return S_OK;
    if (window == windows_[Width].Get()) {
        int value = 0;
        if (auto slider = ControlOf<ISlider>(window))
            slider->GetValue(&value);
        else
            return S_OK;
        // Command 103 carries the slider value in the high word; the 1 to 50 range always fits in
        // a WORD.
        PostToMainWindow(BarWindow(), MAKEWPARAM(103, static_cast<WORD>(value)), lParam);
    } else if (window == windows_[Font].Get()) {
        ComPtr<IButton> button = ControlOf<IButton>(window);
        if (!button) return S_OK;
        // The font button is set back to Normal, so it acts as a one-shot action rather than a
        // toggle.
        button->SetState(ButtonState::Normal);
        SendToMainWindow(BarWindow(), MAKEWPARAM(102, 0), lParam);
    } else if (window == windows_[LineColor].Get()) {
        // Line colour sends 100 and fill colour sends 101, and each keeps its own custom-colour
        // set across picker runs.
        if (ComPtr<IButton> button = ControlOf<IButton>(window))
            PickColor(button.Get(), &lineColor_, &lineCustomColors_, 100);
    } else if (window == windows_[FillColor].Get()) {
        if (ComPtr<IButton> button = ControlOf<IButton>(window))
            PickColor(button.Get(), &fillColor_, &fillCustomColors_, 101);
    }
    return S_OK;
}

} // namespace Zivi
