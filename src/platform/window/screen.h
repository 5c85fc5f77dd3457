// The primary screen as the program measures it: size, work area and DPI.
#pragma once

#include "platform/window/messages.h"

namespace Platform {

// Size of the primary screen in pixels; 1920 x 1080 when there is no screen.
void GetPrimaryScreenSize(int *width, int *height);
// The primary screen's area that panels and docks leave free, in screen coordinates.
RECT GetWorkArea();
// Pixels per inch of the desktop: 96 at a device pixel ratio of 1. Mouse positions in
// pixels become device-independent pixels by x * 96 / dpi.
void GetDesktopDpi(float *dpiX, float *dpiY);

} // namespace Platform
