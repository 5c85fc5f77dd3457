#include "shell/application/pane_factory.h"

#include "shell/com/shared_object.h"
#include "ui/bars/window_bottom_bar.h"
#include "ui/bars/window_bottom_r_bar.h"
#include "ui/bars/window_left_bar.h"
#include "ui/bars/window_right_bar.h"
#include "ui/bars/window_top_bar.h"

namespace Zivi {

namespace {
    template <class Bar> HRESULT CreateBar(ComPtr<WindowApiHelpers::IWindowMessageHandler> *handler)
    {
        return SharedObject<Bar>::Create(handler);
    }
} // namespace

PaneFactory DefaultPaneFactory()
{
    return [](Pane pane, ComPtr<WindowApiHelpers::IWindowMessageHandler> *handler) {
        switch (pane) {
        case Pane::TopBar:
            return CreateBar<WindowTopBar>(handler);
        case Pane::BottomBar:
            return CreateBar<WindowBottomBar>(handler);
        case Pane::BottomRightBar:
            return CreateBar<WindowBottomRBar>(handler);
        case Pane::LeftBar:
            return CreateBar<WindowLeftBar>(handler);
        case Pane::RightBar:
            return CreateBar<WindowRightBar>(handler);
        case Pane::Preview:
            break;
        }
        // The preview pane is not built yet: for now it is a plain framework window at its
        // design rectangle with no handler of its own.
        *handler = nullptr;
        return S_OK;
    };
}

} // namespace Zivi
