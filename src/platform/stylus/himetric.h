// Conversion of window positions to stylus units: 0.01 mm (HIMETRIC), 2540 per inch.
#pragma once

#include "platform/stylus/stylus_info.h"
#include "platform/window/messages.h"

namespace Platform {

inline constexpr double kHimetricPerInch = 2540.0;

// The window's logical DPI as stylus positions use it: 96 at a device pixel ratio of 1.
double StylusDpi(HWND window);

// pixels × 2540 / dpi, rounded away from zero and held within the 32-bit range; 96 dpi
// when dpi is not positive.
LONG DevicePixelsToHimetric(double devicePixels, double dpi);

} // namespace Platform
