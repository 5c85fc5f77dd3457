// ScreenScaleFactor: how much the design geometry (a 1000 x 600 main window) shrinks to fit
// the screen; MainWindowPlacement: where that window opens.
#pragma once

#include "platform/window/messages.h"

namespace Zivi::WindowApiHelpers {

// max(1000 / width, 600 / height) when the area is narrower than 1000 or lower than 600
// pixels, else 1; computed in double precision at every call from the part of the primary
// screen's work area a window's client area can fill (panels and the window frame left out).
float ScreenScaleFactor();
float ScreenScaleFactorFor(int screenWidth, int screenHeight);

// The main window's client rectangle for a client work area (as Platform::GetClientWorkArea
// gives it): the design size divided by the area's scale factor, centred in the area, and
// never starting above or left of it, so the frame's title bar stays on the screen.
RECT MainWindowPlacement(const RECT &clientArea);

} // namespace Zivi::WindowApiHelpers
