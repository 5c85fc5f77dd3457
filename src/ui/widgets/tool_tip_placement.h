// Where a widget's tool tip appears: near the cursor, kept inside the work area.
#pragma once

#include "platform/window/messages.h"

namespace Zivi {

// The tip's top-left corner for a cursor position, a tip of the given size and a work area.
POINT ToolTipPosition(POINT cursor, int tipWidth, int tipHeight, const RECT &workArea);

// Moves the tip window that is about to show (TTN_SHOW); the widget then answers 1.
void PlaceToolTip(HWND tip);

// For a widget's message handler: when the message says the widget's tip is about to show,
// places the tip, answers 1 and returns true.
bool AnswerToolTipShow(UINT message, LPARAM lParam, LRESULT *result);

} // namespace Zivi
