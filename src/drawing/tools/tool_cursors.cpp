/*
 * Maps a tool number to the cursor icon it shows over the canvas; any number without a case, such
 * as 0 or 4, gets the standard arrow.
 */
#include "drawing/tools/tool_cursors.h"

#include "drawing/device/draw_device.h"

namespace Zivi {

int ToolCursorIcon(int tool)
{
    switch (tool) {
    case 1:
        return 255; // freehand
    case 2:
        return 251; // arrow
    case 3:
        return 253; // eraser
    case 5:
        return 254; // line
    case 6:
        return 257; // rectangle
    case 7:
        return 252; // ellipse
    case 8:
        return 258; // text
    case 9:
        return 256; // selection
    default:
        return kStandardArrowCursor;
    }
}

} // namespace Zivi
