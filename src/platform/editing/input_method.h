// The input method of a native window: where the composition is shown (the caret
// rectangle it asks the window for) and the text it commits, which reaches the window
// procedure as WM_CHAR, one UTF-16 unit at a time, as typed characters do.
#pragma once

#include "platform/graphics/graphics_types.h"
#include "platform/window/messages.h"

namespace Platform {

// Turns input-method support on for the window (once; later calls only update).
void EnableInputMethod(HWND window);
// The caret rectangle in window pixels (device pixels, as pointer messages are); the input
// method is told at once, in the toolkit's logical coordinates, when the window has the focus.
void SetInputMethodCaret(HWND window, const RectF &caret);
// The rectangle last set for the window (empty before the first).
RectF InputMethodCaret(HWND window);

} // namespace Platform
