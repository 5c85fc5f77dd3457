/*
 * Builds ten buttons in a column and sends each click's command to the main window. The first
 * eight are tools, and at most one of them is Selected: currentTool_ and currentCommand_ track the
 * last tool clicked. Clicking a Selected tool clears it and sends kCommandNoTool. Cut out and
 * duplicate are one-shot actions that start disabled and are enabled or disabled by notification
 * codes 3 and 2.
 */
#include "ui/bars/window_right_bar.h"

#include "ui/bars/bar_control.h"
#include "ui/widgets/button.h"

namespace Zivi {

using namespace WindowApiHelpers;

namespace {
    struct RightBarButton {
        const char16_t *icon;
        const char16_t *tipKey;
        WORD command;
    };

    // The command is the one sent when the button at that Control index is clicked.
    constexpr std::array<RightBarButton, WindowRightBar::kCount> kButtons { {
        { u"button_pencil.png", u"rlK-GF-9GW.ibShadowedToolTip", 64 },
        { u"button_eraser.png", u"yYT-eq-rbg.ibShadowedToolTip", 66 },
        { u"button_line.png", u"hdF-Ha-bJv.ibShadowedToolTip", 68 },
        { u"button_arrow.png", u"5HY-Tz-KGK.ibShadowedToolTip", 65 },
        { u"button_restangle.png", u"Bvg-jv-XVE.ibShadowedToolTip", 69 },
        { u"button_ellipse.png", u"xrG-Mo-dmX.ibShadowedToolTip", 70 },
        { u"button_text.png", u"rix-Gh-Qb4.ibShadowedToolTip", 71 },
        { u"button_selection.png", u"HoW-U7-Gkr.ibShadowedToolTip", 72 },
        { u"button_cut.png", u"wCr-tE-olk.ibShadowedToolTip", 73 },
        { u"button_create.png", u"qK5-JY-tTs.ibShadowedToolTip", 74 },
    } };
} // namespace

HRESULT WindowRightBar::OnCreate()
{
    HRESULT hr = S_OK;
    for (int i = 0; i < kCount && SUCCEEDED(hr); ++i) {
        ComPtr<IButton> button;
        const BarRect rect { 5, 5 + 45.0f * static_cast<float>(i), 40, 40 };
        hr = BuildBarControl<Button>(
            BarWindow(), rect, kButtons[i].tipKey, kButtons[i].icon, &windows_[i], &button);
        // These two stay disabled until a notification with a nonzero flag enables them.
        if (SUCCEEDED(hr) && (i == CutOut || i == Duplicate))
            hr = button->SetState(ButtonState::Disabled);
    }
    return hr;
}

HRESULT WindowRightBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kBarNotify) {
        const WORD code = HIWORD(wParam);
        // Code 2 maps to duplicate and any other code to cut out, but only codes 2 and 3 change
        // anything.
        const Control control = code == 2 ? Duplicate : CutOut;
        if (code == 2 || code == 3) {
            ComPtr<IButton> button = ControlOf<IButton>(windows_[control].Get());
            // A nonzero lParam enables the button and zero disables it.
            if (button) button->SetState(lParam != 0 ? ButtonState::Normal : ButtonState::Disabled);
        }
        return S_OK;
    }
    auto *window = reinterpret_cast<IWindow *>(lParam);
    int index = 0;
    while (index < kCount && windows_[index].Get() != window)
        ++index;
    if (index == kCount) return S_OK;
    ComPtr<IButton> button = ControlOf<IButton>(window);
    if (!button) return S_OK;
    const WORD command = kButtons[index].command;

    if (index == CutOut || index == Duplicate) {
        // Actions leave the current tool as it is.
        button->SetState(ButtonState::Normal);
        SendToMainWindow(BarWindow(), MAKEWPARAM(command, 0), lParam);
        return S_OK;
    }
    // currentCommand_ starts at 0, which no button uses, so the first tool click always becomes
    // the current tool; switching tools, e.g. from pencil (64) to eraser (66), returns the old
    // button to Normal first.
    if (command != currentCommand_) {
        if (currentTool_) currentTool_->SetState(ButtonState::Normal);
        currentTool_ = button;
        currentCommand_ = command;
    }
    ButtonState state = ButtonState::Normal;
    button->GetState(&state);
    // Clicking the eraser again while it is Selected sets it to Normal and sends kCommandNoTool,
    // but it stays currentTool_, so a third click selects it again.
    if (state == ButtonState::Normal) {
        button->SetState(ButtonState::Selected);
        SendToMainWindow(BarWindow(), MAKEWPARAM(command, 0), lParam);
    } else if (state == ButtonState::Selected) {
        button->SetState(ButtonState::Normal);
        SendToMainWindow(BarWindow(), MAKEWPARAM(kCommandNoTool, 0), lParam);
    }
    return S_OK;
}

} // namespace Zivi
