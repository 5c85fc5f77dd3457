// The primary screen as the program measures it: work area, window frame and DPI.
#pragma once

#include "platform/window/messages.h"

namespace Platform {

// The primary screen's area that panels and docks leave free, in screen coordinates (on a
// desktop of several monitors, where the primary one is).
RECT GetWorkArea();
// The frame the window manager puts around a top-level window: left, top, right and bottom
// borders in RECT's fields. Zero without a window manager that tells it.
RECT GetWindowFrameExtents();
// The part of the work area a top-level window's client area can fill with its frame still
// on the work area: the work area less the frame extents.
RECT GetClientWorkArea();
// Pixels per inch of the desktop: 96 at a device pixel ratio of 1. Mouse positions in
// pixels become device-independent pixels by x * 96 / dpi.
void GetDesktopDpi(float *dpiX, float *dpiY);

} // namespace Platform
