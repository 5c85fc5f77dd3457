#include "shell/application/pane_factory.h"

namespace Zivi {

PaneFactory DefaultPaneFactory()
{
    // The bars and the preview pane are not built yet: each pane is, for now, a plain
    // framework window at its design rectangle with no handler of its own.
    return [](Pane, ComPtr<WindowApiHelpers::IWindowMessageHandler> *handler) {
        *handler = nullptr;
        return S_OK;
    };
}

} // namespace Zivi
