/*
 * Places a tool tip window next to the mouse when the tip is about to show, keeping its right and
 * bottom edges inside the work area.
 */
#include "ui/widgets/tool_tip_placement.h"

#include "platform/window/screen.h"
#include "platform/window/tooltip_window.h"
#include "platform/window/window_api.h"

namespace Zivi {

POINT ToolTipPosition(POINT cursor, int tipWidth, int tipHeight, const RECT &workArea)
{
    POINT place = cursor;
    // Example: cursor x 1900, a tip 200 wide and a work area whose right edge is 1920 give x 1720.
    if (place.x + tipWidth > workArea.right)
        place.x = workArea.right - tipWidth;
    else if (place.x + tipWidth < workArea.left)
        place.x = workArea.left + tipWidth;
    // A tip that would reach within 20 pixels of the bottom goes above the cursor instead;
    // otherwise it sits 20 pixels below it.
    if (place.y + tipHeight > workArea.bottom - 20)
        place.y = place.y - tipHeight;
    else
        place.y = place.y + 20;
    return place;
}

void PlaceToolTip(HWND tip)
{
    RECT rect;
    if (!Platform::GetClientRect(tip, &rect)) return;
    Platform::AdjustToolTipRect(tip, &rect);
    POINT cursor;
    if (!Platform::GetCursorPos(&cursor)) return;
    const POINT place = ToolTipPosition(
        cursor, rect.right - rect.left, rect.bottom - rect.top, Platform::GetWorkArea());
    Platform::MoveWindowTo(tip, place.x, place.y);
}

bool AnswerToolTipShow(UINT message, LPARAM lParam, LRESULT *result)
{
    // Any other message returns false, so the caller handles it as usual.
    if (message != WM_NOTIFY) return false;
    const auto *header = reinterpret_cast<const NMHDR *>(lParam);
    if (!header || header->code != TTN_SHOW) return false;
    PlaceToolTip(header->hwndFrom);
    *result = 1;
    return true;
}

} // namespace Zivi
