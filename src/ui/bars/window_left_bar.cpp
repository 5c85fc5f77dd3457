/*
 * Builds ten buttons stacked 45 units apart and maps each click to a main-window command. Buttons
 * 0 to 5 send fixed commands, freeze and the two flips toggle between Selected and Normal and send
 * an on or off code, and the interval timer sends the address of a screen point. Notifications
 * arrive through OnCommand with kBarNotify in the low word and set the enabled state of undo and
 * redo and the state of freeze. SetMode shows the four camera buttons only in live mode.
 */
#include "ui/bars/window_left_bar.h"

#include "ui/bars/bar_control.h"
#include "ui/interfaces/shortcuts.h"
#include "ui/widgets/button.h"

namespace Zivi {

using namespace WindowApiHelpers;

namespace {
    struct LeftBarButton {
        const char16_t *icon;
        const char16_t *tipKey;
    };

    // The entries are indexed by the Control value, so their order has to match the enum.
    constexpr std::array<LeftBarButton, WindowLeftBar::kCount> kButtons { {
        { u"button_undo.png", u"eri-n4-5K7.ibShadowedToolTip" },
        { u"button_redo.png", u"O7Z-yE-LuM.ibShadowedToolTip" },
        { u"button_eraseall.png", u"VTY-sj-aZm.ibShadowedToolTip" },
        { u"button_snapshoot.png", u"Ef5-kv-RD1.ibShadowedToolTip" },
        { u"button_import.png", u"rIj-Kg-o7C.ibShadowedToolTip" },
        { u"button_export.png", u"3Bm-tf-ncm.ibShadowedToolTip" },
        { u"button_freeze.png", u"MJQ-yR-YhY.ibShadowedToolTip" },
        { u"button_selftimer.png", u"98s-Uq-BBd.ibShadowedToolTip" },
        { u"button_fliph.png", u"4HC-M6-jHH.ibShadowedToolTip" },
        { u"button_flipv.png", u"AM5-MI-VDN.ibShadowedToolTip" },
    } };

    // The plain commands of buttons 0 to 5.
    constexpr std::array<WORD, 6> kPlainCommands { 32, 33, 67, 34, 35, 36 };

    // " (Ctrl+Z)" after the tool tip of a button whose command has a keyboard shortcut.
    QString ShortcutSuffix(int index)
    {
        // Buttons 6 and above have no plain command, so they get no suffix.
        if (index >= static_cast<int>(kPlainCommands.size())) return {};
        // A command with no shortcut text gives an empty suffix.
        const char16_t *text = ShortcutText(kPlainCommands[static_cast<std::size_t>(index)]);
        return text ? QStringLiteral(" (") + QString::fromUtf16(text) + u')' : QString();
    }
} // namespace

HRESULT WindowLeftBar::OnCreate()
{
    HRESULT hr = S_OK;
    for (int i = 0; i < kCount && SUCCEEDED(hr); ++i) {
        ComPtr<IButton> button;
        // Button i sits at y = 5 + 45 * i, e.g. i = 3 gives 140, and the 40-unit height leaves a
        // 5-unit gap to the next button.
        const BarRect rect { 5, 5 + 45.0f * static_cast<float>(i), 40, 40 };
        hr = BuildBarControl<Button>(BarWindow(), rect, kButtons[i].tipKey, kButtons[i].icon,
            &windows_[i], &button, ShortcutSuffix(i));
        // Undo and redo start disabled until update codes 0 and 1 enable them.
        if (SUCCEEDED(hr) && (i == Undo || i == Redo)) hr = button->SetState(ButtonState::Disabled);
    }
    return hr;
}

HRESULT WindowLeftBar::SetMode(int mode)
{
    // Slots that have not been created yet are skipped, so calling this before OnCreate has no
    // effect.
    for (Control control : { Freeze, IntervalTimer, FlipH, FlipV })
        if (windows_[control]) windows_[control]->Show(mode == kModeLive);
    return S_OK;
}

// Normal goes to Selected and sends the on code, Selected goes to Normal and sends the off code,
// and any other state, such as Disabled, sends nothing.
void WindowLeftBar::Toggle(IButton *button, WORD command, WORD on, WORD off, LPARAM lParam)
{
    ButtonState state = ButtonState::Normal;
    button->GetState(&state);
    if (state == ButtonState::Normal) {
        button->SetState(ButtonState::Selected);
        SendToMainWindow(BarWindow(), MAKEWPARAM(command, on), lParam);
    } else if (state == ButtonState::Selected) {
        button->SetState(ButtonState::Normal);
        SendToMainWindow(BarWindow(), MAKEWPARAM(command, off), lParam);
    }
}

// Code 0 sets undo and code 1 sets redo, where a nonzero flag means Normal and zero means
// Disabled; code 17 sets freeze to Normal on a nonzero flag and to Selected on zero; other codes
// are ignored.
void WindowLeftBar::OnUpdate(WORD code, LPARAM flag)
{
    auto set = [this](Control control, ButtonState state) {
        ComPtr<IButton> button = ControlOf<IButton>(windows_[control].Get());
        if (button) button->SetState(state);
    };
    switch (code) {
    case 0:
        set(Undo, flag != 0 ? ButtonState::Normal : ButtonState::Disabled);
        break;
    case 1:
        set(Redo, flag != 0 ? ButtonState::Normal : ButtonState::Disabled);
        break;
    case 17:
        set(Freeze, flag != 0 ? ButtonState::Normal : ButtonState::Selected);
        break;
    default:
        break;
    }
}

HRESULT WindowLeftBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A notification carries its code in the high word and its flag in lParam, rather than a
    // control window.
    if (LOWORD(wParam) == kBarNotify) {
        OnUpdate(HIWORD(wParam), lParam);
        return S_OK;
    }
    auto *window = reinterpret_cast<IWindow *>(lParam);
    int index = 0;
    // A linear search finds the clicked slot; a window the bar doesn't own leaves index at kCount
    // and is ignored.
    while (index < kCount && windows_[index].Get() != window)
        ++index;
    if (index == kCount) return S_OK;
    ComPtr<IButton> button = ControlOf<IButton>(window);
    if (!button) return S_OK;

    if (index < static_cast<int>(kPlainCommands.size())) {
        button->SetState(ButtonState::Normal);
        SendToMainWindow(BarWindow(), MAKEWPARAM(kPlainCommands[index], 0), lParam);
    } else if (index == Freeze) {
        // Freeze sends command 37 with 4 when turned on and 2 when turned off; the flips send 39
        // and 40 with 1 and 0.
        Toggle(button.Get(), 37, 4, 2, lParam);
    } else if (index == FlipH) {
        Toggle(button.Get(), 39, 1, 0, lParam);
    } else if (index == FlipV) {
        Toggle(button.Get(), 40, 1, 0, lParam);
    } else if (index == IntervalTimer) {
        button->SetState(ButtonState::Normal);
        RECT rect;
        window->GetRect(&rect);
        // The point is 3 units right of the button and 160 above its top, e.g. a rect of left 5,
        // right 45, top 320 gives (48, 160); it is kept in a member so the address passed stays
        // valid.
        timerPoint_ = POINT { rect.left + (rect.right - rect.left) + 3, rect.top - 160 };
        SendToMainWindow(BarWindow(), MAKEWPARAM(41, 1), reinterpret_cast<LPARAM>(&timerPoint_));
    }
    return S_OK;
}

} // namespace Zivi
