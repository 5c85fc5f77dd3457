// The six panes of the main window and how the application gets them.
#pragma once

#include <array>
#include <functional>

#include "base/com_ptr.h"
#include "shell/framework/window_interfaces.h"

namespace Zivi {

enum class Pane { TopBar = 0, BottomBar, BottomRightBar, LeftBar, RightBar, Preview };
inline constexpr int kPaneCount = 6;

struct PaneRect {
    const char *name;
    int x, y, width, height;
};

// The panes' rectangles in a 1000 x 600 main window, in creation order; the side bars are
// 496 high, leaving a 4-pixel strip above the bottom bars.
inline constexpr std::array<PaneRect, kPaneCount> kPaneDesign {{
    {"TopBar", 0, 0, 1000, 50},
    {"BottomBar", 0, 550, 650, 50},
    {"BottomRightBar", 650, 550, 350, 50},
    {"LeftBar", 0, 50, 50, 496},
    {"RightBar", 950, 50, 50, 496},
    {"Preview", 50, 50, 900, 500},
}};

// Creates the object of one pane (its Initialize runs); a null handler with S_OK asks for a
// plain window without a handler.
using PaneFactory = std::function<HRESULT(Pane pane, ComPtr<WindowApiHelpers::IWindowMessageHandler> *handler)>;

// The program's panes.
PaneFactory DefaultPaneFactory();

} // namespace Zivi
