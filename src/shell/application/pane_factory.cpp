/*
 * Maps each Pane value to the class that implements that pane and creates the object through
 * SharedObject, handing back its message handler. DefaultPaneFactory returns a lambda, and the
 * application calls it once per pane in creation order.
 */
#include "shell/application/pane_factory.h"

#include "base/shared_object.h"
#include "ui/bars/window_bottom_bar.h"
#include "ui/bars/window_bottom_r_bar.h"
#include "ui/bars/window_left_bar.h"
#include "ui/bars/window_right_bar.h"
#include "ui/bars/window_top_bar.h"
#include "ui/preview/window_preview.h"

namespace Zivi {

namespace {
    template <class PaneClass> HRESULT CreatePane(ComPtr<WindowApiHelpers::IWindowMessageHandler> *handler)
    {
        // The creation result passes straight through, and `handler` receives the new object's
        // message-handler interface.
        return SharedObject<PaneClass>::Create(handler);
    }
} // namespace

PaneFactory DefaultPaneFactory()
{
    return [](Pane pane, ComPtr<WindowApiHelpers::IWindowMessageHandler> *handler) {
        switch (pane) {
        case Pane::TopBar:
            return CreatePane<WindowTopBar>(handler);
        case Pane::BottomBar:
            return CreatePane<WindowBottomBar>(handler);
        case Pane::BottomRightBar:
            return CreatePane<WindowBottomRBar>(handler);
        case Pane::LeftBar:
            return CreatePane<WindowLeftBar>(handler);
        case Pane::RightBar:
            return CreatePane<WindowRightBar>(handler);
        case Pane::Preview:
            return CreatePane<WindowPreview>(handler);
        }
        *handler = nullptr;
        return E_INVALIDARG;
    };
}

} // namespace Zivi
