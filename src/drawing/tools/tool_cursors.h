// Which cursor icon each tool shows while the pointer is over the canvas.
#pragma once

namespace Zivi {

// The icon resource of the tool, or kStandardArrowCursor for no tool and the actions.
int ToolCursorIcon(int tool);

} // namespace Zivi
