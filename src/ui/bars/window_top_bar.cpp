/*
 * Builds and runs the window's top bar: three mode buttons that behave as a radio group, an About
 * button and a notice text line. OnCreate makes all five controls and must run first, since every
 * other method reaches them through the stored pointers. OnCommand is the single entry for
 * commands: a bar notification carries a status notice to ShowNotice, and any other command is
 * treated as a click whose lParam names the sending control. OnClick opens the about window or
 * asks the main window to switch mode, and only a zero answer moves currentMode_, the button kept
 * selected.
 */
#include "ui/bars/window_top_bar.h"

#include <cmath>

#include "ui/bars/bar_control.h"
#include "ui/dialogs/about_window.h"
#include "ui/widgets/button.h"
#include "ui/widgets/text.h"

namespace Zivi {

using namespace WindowApiHelpers;

namespace {
    // The About button and the notice keep this distance from the right edge (before scaling).
    constexpr float kRightGap = 7.25f;
} // namespace

// The controls are built in order and the chain stops at the first failure, leaving the later
// members empty. The mode buttons sit side by side at x 7, 127 and 247, each 120 wide; About and
// the notice are placed from the right edge, so with client.right 1000 and scale 1 About lands at
// trunc(872.75) = 872 and the notice at trunc(632.75) = 632.
HRESULT WindowTopBar::OnCreate()
{
    RECT client;
    BarWindow()->GetClientArea(&client);
    const float scale = ScreenScaleFactor();
    const float barWidth = static_cast<float>(client.right) * scale;
    ComPtr<IButton> live, playback, drawing, about;
    ComPtr<IText> notice;
    HRESULT hr = BuildBarControl<Button>(BarWindow(), { 7, 7, 120, 40 },
        u"00t-ip-TwH.ibShadowedToolTip", u"button_livemode.png", &live_, &live);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Button>(BarWindow(), { 127, 7, 120, 40 },
            u"vvo-0d-bhW.ibShadowedToolTip", u"button_playbackmode.png", &playback_, &playback);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Button>(BarWindow(), { 247, 7, 120, 40 },
            u"5ou-K1-KaT.ibShadowedToolTip", u"button_drawingmode.png", &drawing_, &drawing);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Button>(BarWindow(), { std::trunc(barWidth - 127.25f), 7, 120, 40 },
            u"hDA-Uf-iZB.ibShadowedToolTip", u"About.png", &about_, &about);
    if (SUCCEEDED(hr))
        hr = BuildBarControl<Text>(BarWindow(), { std::trunc(barWidth - 367.25f), 7, 180, 40 },
            nullptr, nullptr, &notice_, &notice);
    // Live mode starts selected; currentMode_ is set only when that succeeds, so a failed start
    // leaves no current mode.
    if (SUCCEEDED(hr)) hr = live->SetState(ButtonState::Selected);
    if (SUCCEEDED(hr)) currentMode_ = live;
    return hr;
}

HRESULT WindowTopBar::OnSize(WORD, WORD)
{
    // The message counts in window pixels; the buttons are placed in logical coordinates.
    RECT client;
    if (FAILED(BarWindow()->GetClientArea(&client))) return E_NOTIMPL;
    const int width = client.right - client.left;
    // The right gap shrinks as the scale factor grows, e.g. 7.25 at scale 1 and 3.625 at scale 2,
    // and it is also the top offset of both controls.
    const float gap = kRightGap / ScreenScaleFactor();
    unsigned aboutWidth = 0, noticeWidth = 0;
    if (about_ && SUCCEEDED(about_->GetSize(&aboutWidth, nullptr)))
        about_->SetPosition(
            static_cast<int>(static_cast<float>(width) - static_cast<float>(aboutWidth) - gap),
            static_cast<int>(gap));
    // The notice's left edge is twice its width in from the right: width 1000, notice 180 and
    // scale 1 give 1000 − 360 − 7.25, truncated to 632, where OnCreate put it.
    if (notice_ && SUCCEEDED(notice_->GetSize(&noticeWidth, nullptr)))
        notice_->SetPosition(static_cast<int>(static_cast<float>(width)
                                 - 2.0f * static_cast<float>(noticeWidth) - gap),
            static_cast<int>(gap));
    return E_NOTIMPL;
}

void WindowTopBar::ShowNotice(const StatusNotice *notice)
{
    if (!notice) return;
    lastNotice_ = *notice;
    ComPtr<IText> text = ControlOf<IText>(notice_.Get());
    if (!text) return;
    text->SetIconFile(lastNotice_.iconFile);
    text->ShowText(lastNotice_.text, 2);
}

void WindowTopBar::OnClick(IWindow *window, LPARAM lParam)
{
    // The sender is matched against the bar's own controls before it is touched: a notice
    // from any other window (the notice line included) does nothing.
    if (!window) return;
    if (window == about_.Get()) {
        if (ComPtr<IButton> about = ControlOf<IButton>(window))
            about->SetState(ButtonState::Normal);
        HWND parent = nullptr;
        BarWindow()->GetParentWindowHandle(&parent);
        RunAboutWindow(parent);
        return;
    }
    WORD mode = 0;
    if (window == live_.Get())
        mode = 0;
    else if (window == playback_.Get())
        mode = 1;
    else if (window == drawing_.Get())
        mode = 2;
    else
        return;
    ComPtr<IButton> button = ControlOf<IButton>(window);
    if (!button) return;
    // A click on the current mode only restores its selected look; the main window is not asked.
    if (button == currentMode_) {
        button->SetState(ButtonState::Selected);
        return;
    }
    // Live is shown selected before the main window answers; the other modes wait for a zero
    // answer.
    if (mode == 0) {
        if (currentMode_) currentMode_->SetState(ButtonState::Normal);
        button->SetState(ButtonState::Selected);
    }
    // The main window answers 0 when it switched the mode and 1 when it refused.
    const LRESULT answer = SendToMainWindow(BarWindow(), MAKEWPARAM(mode, 4), lParam);
    if (answer == 0) {
        if (currentMode_) currentMode_->SetState(ButtonState::Normal);
        button->SetState(ButtonState::Selected);
        currentMode_ = button;
    } else if (mode != 0) {
        // The pressed look of the refused button goes back to normal.
        button->SetState(ButtonState::Normal);
    }
}

HRESULT WindowTopBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Other notification codes are swallowed here and never reach OnClick.
    if (LOWORD(wParam) == kBarNotify) {
        if (HIWORD(wParam) == kNotifyStatusNotice)
            ShowNotice(reinterpret_cast<const StatusNotice *>(lParam));
        return S_OK;
    }
    OnClick(reinterpret_cast<IWindow *>(lParam), lParam);
    return S_OK;
}

} // namespace Zivi
