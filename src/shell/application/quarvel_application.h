// QuarvelApplication: the program's application object. It builds the main window with its
// six panes, routes the bars' commands and the panes' notifications, follows the display
// state and the login session, and cleans up when the main window goes.
#pragma once

#include <array>

#include "platform/session/session_notifications.h"
#include "shell/application/pane_factory.h"
#include "shell/application/window_application.h"
#include "shell/layout/layout_interfaces.h"
#include "ui/interfaces/pane_interfaces.h"

namespace Zivi {

inline constexpr WORD kCommandNotify = 144; // state notifications from the panes to the bars

class QuarvelApplication : public WindowApiHelpers::WindowApplication {
public:
    HRESULT Initialize() override;

    HRESULT OnMessageReceived(WindowApiHelpers::IWindow *window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT *result) override;
    HRESULT OnLeftMouseButtonUp(WindowApiHelpers::Point2F point) override;
    HRESULT OnMouseEnter(WindowApiHelpers::Point2F point) override;
    HRESULT OnWindowPositionChanged() override;
    HRESULT OnSize(WORD width, WORD height) override;
    HRESULT OnDestroy() override;
    HRESULT OnGetMinMaxInfo(MINMAXINFO *info) override;
    HRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The keys the panes leave: the keyboard shortcuts.
    HRESULT OnKeyDown(WPARAM virtualKey) override;

    // The pane windows in creation order, for tests and tools.
    const ComPtr<WindowApiHelpers::IWindow> &PaneWindow(Pane pane) const
    {
        return paneWindows_[static_cast<std::size_t>(pane)];
    }
    DWORD LastDisplayState() const { return displayState_; }

protected:
    explicit QuarvelApplication(PaneFactory paneFactory = DefaultPaneFactory());
    ~QuarvelApplication() override;

private:
    HRESULT CreatePanes();
    HRESULT BuildLayout();
    void HandleDisplayState(WPARAM wParam, LPARAM lParam);
    void HandleSessionChange(WPARAM wParam);
    void RelayoutAndRedraw();
    void SendToPane(Pane pane, WPARAM wParam, LPARAM lParam);
    void SetBarsAndPreviewMode(int mode, IWindowPreview *preview);

    PaneFactory paneFactory_;
    ComPtr<WindowApiHelpers::IWindowLayout> layout_;
    ComPtr<IWindowPreview> preview_;
    std::array<ComPtr<WindowApiHelpers::IWindowMessageHandler>, kPaneCount> paneObjects_;
    std::array<ComPtr<WindowApiHelpers::IWindow>, kPaneCount> paneWindows_;
    std::array<unsigned, kPaneCount> paneIndexes_ {};
    DWORD displayState_ = 0;
    Platform::HPOWERNOTIFY displayNotification_ = nullptr;
};

} // namespace Zivi
