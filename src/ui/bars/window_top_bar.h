// WindowTopBar: the three mode buttons (live, playback, drawing) that act as radio buttons,
// the notice line that shows a message with a picture for three seconds, and About.
#pragma once

#include "ui/bars/bar_base.h"
#include "base/status_notice.h"
#include "ui/widgets/widget_interfaces.h"

namespace Zivi {

class WindowTopBar : public BarBase {
public:
    using Interfaces = InterfaceList<WindowApiHelpers::IWindowLayoutChild, IInitializable,
        WindowApiHelpers::IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

    HRESULT OnCreate() override;
    HRESULT OnSize(WORD width, WORD height) override;
    HRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;

    WindowApiHelpers::IWindow *LiveButton() const { return live_.Get(); }
    WindowApiHelpers::IWindow *PlaybackButton() const { return playback_.Get(); }
    WindowApiHelpers::IWindow *DrawingButton() const { return drawing_.Get(); }
    WindowApiHelpers::IWindow *AboutButton() const { return about_.Get(); }
    WindowApiHelpers::IWindow *NoticeWindow() const { return notice_.Get(); }

protected:
    WindowTopBar() = default;
    ~WindowTopBar() override = default;

private:
    void ShowNotice(const StatusNotice *notice);
    void OnClick(WindowApiHelpers::IWindow *window, LPARAM lParam);

    ComPtr<WindowApiHelpers::IWindow> live_;
    ComPtr<WindowApiHelpers::IWindow> playback_;
    ComPtr<WindowApiHelpers::IWindow> drawing_;
    ComPtr<IButton> currentMode_;
    ComPtr<WindowApiHelpers::IWindow> about_;
    ComPtr<WindowApiHelpers::IWindow> notice_;
    StatusNotice lastNotice_;
};

} // namespace Zivi
