// The drawing-size list: a modeless child dialog (template 101) with one drop-down list
// (control 1003) of the board shapes "16:9" and "4:3". Picking an entry sends WM_COMMAND
// 107 with the entry's index in the high word to the dialog's parent; the preview pane
// turns the index into a frame size (kDrawingSizes).
#pragma once

#include "base/shared_object.h"
#include "shell/framework/window_message_handler.h"
#include "shell/layout/layout_interfaces.h"

namespace Zivi {

inline constexpr WORD kDrawingSizeDialogTemplate = 101;
inline constexpr int kDrawingSizeList = 1003;
inline constexpr WORD kDrawingSizeCommand = 107;

struct DrawingSize {
    const char16_t *text;
    std::uint32_t width;
    std::uint32_t height;
};
inline constexpr DrawingSize kDrawingSizes[] = { { u"16:9", 1920, 1080 }, { u"4:3", 1920, 1440 } };

class DrawingSizeDialogHandler : public WindowApiHelpers::IWindowLayoutChild,
                                 public WindowApiHelpers::DialogMessageHandler {
public:
    using Interfaces = InterfaceList<WindowApiHelpers::IWindowLayoutChild,
        WindowApiHelpers::IWindowMessageHandler>;
    DOCUVIO_UNKNOWN_OVERRIDES

    HRESULT SetLayoutHost(WindowApiHelpers::IWindow *host) override;
    HRESULT ReleaseLayout() override;
    HRESULT OnInitDialog(WPARAM wParam) override;
    HRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;

    WindowApiHelpers::IWindow *LayoutHost() const { return host_.Get(); }

protected:
    DrawingSizeDialogHandler() = default;
    ~DrawingSizeDialogHandler() override = default;

private:
    ComPtr<WindowApiHelpers::IWindow> host_;
};

// Registers dialog template 101 (once) and makes the dialog as a child of the parent.
HRESULT CreateDrawingSizeDialog(WindowApiHelpers::IWindow *parent,
    WindowApiHelpers::IWindow **dialog, WindowApiHelpers::IWindowLayoutChild **handler = nullptr);

} // namespace Zivi
