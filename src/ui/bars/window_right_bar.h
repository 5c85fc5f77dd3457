// WindowRightBar: the drawing tools (freehand, eraser, line, arrow, rectangle, ellipse,
// text, selection) and the two selection actions, cut out and duplicate.
#pragma once

#include <array>

#include "ui/bars/bar_base.h"
#include "ui/widgets/widget_interfaces.h"

namespace Zivi {

// The command that says no tool is selected.
inline constexpr WORD kCommandNoTool = 75;

class WindowRightBar : public BarBase {
public:
    using Interfaces = InterfaceList<WindowApiHelpers::IWindowLayoutChild, IInitializable,
        WindowApiHelpers::IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

    enum Control {
        Freehand,
        Eraser,
        Line,
        Arrow,
        Rectangle,
        Ellipse,
        TextTool,
        Selection,
        CutOut,
        Duplicate,
        kCount
    };

    HRESULT OnCreate() override;
    HRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;

    WindowApiHelpers::IWindow *ControlWindow(Control control) const
    {
        return windows_[control].Get();
    }
    WORD CurrentToolCommand() const { return currentCommand_; }

protected:
    WindowRightBar() = default;
    ~WindowRightBar() override = default;

private:
    std::array<ComPtr<WindowApiHelpers::IWindow>, kCount> windows_;
    ComPtr<IButton> currentTool_;
    WORD currentCommand_ = 0;
};

} // namespace Zivi
