// WindowLeftBar: the edit and capture commands beside the preview (undo, redo, erase all,
// snapshot, import, export, freeze, interval timer and the two flips).
#pragma once

#include <array>

#include "ui/bars/bar_base.h"
#include "ui/interfaces/pane_interfaces.h"
#include "ui/widgets/widget_interfaces.h"

namespace Zivi {

class WindowLeftBar : public BarBase, public IWindowBar {
public:
    using Interfaces = InterfaceList<WindowApiHelpers::IWindowLayoutChild, IInitializable,
        IWindowBar, WindowApiHelpers::IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

    enum Control {
        Undo,
        Redo,
        EraseAll,
        Snapshot,
        Import,
        Export,
        Freeze,
        IntervalTimer,
        FlipH,
        FlipV,
        kCount
    };

    // Mode 0 (live) shows the camera buttons (freeze, interval timer, flips); others hide them.
    HRESULT SetMode(int mode) override;
    HRESULT OnCreate() override;
    HRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;

    WindowApiHelpers::IWindow *ControlWindow(Control control) const
    {
        return windows_[control].Get();
    }

protected:
    WindowLeftBar() = default;
    ~WindowLeftBar() override = default;

private:
    void OnUpdate(WORD code, LPARAM flag);
    void Toggle(IButton *button, WORD command, WORD on, WORD off, LPARAM lParam);

    std::array<ComPtr<WindowApiHelpers::IWindow>, kCount> windows_;
    // Where the interval-timer dialog opens, alive for the synchronous send.
    POINT timerPoint_;
};

} // namespace Zivi
