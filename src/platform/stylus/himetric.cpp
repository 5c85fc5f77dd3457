#include "platform/stylus/himetric.h"

#include <cmath>
#include <limits>

#include "platform/window/native_window.h"

namespace Platform {

namespace {
    constexpr double kBaseDpi = 96.0;
}

double StylusDpi(HWND window)
{
    if (!window) return kBaseDpi;
    const double ratio = window->devicePixelRatioF();
    return ratio > 0 ? kBaseDpi * ratio : kBaseDpi;
}

LONG DevicePixelsToHimetric(double devicePixels, double dpi)
{
    if (!(dpi > 0)) dpi = kBaseDpi;
    // Rounded away from zero: a reader that truncates value / (2540 / dpi), as the pane does,
    // gets the same whole pixel back.
    const double exact = devicePixels * kHimetricPerInch / dpi;
    const double value = exact >= 0 ? std::ceil(exact) : std::floor(exact);
    // A position far outside any screen must not overflow the conversion.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<LONG>::max()))
        return std::numeric_limits<LONG>::max();
    if (value <= static_cast<double>(std::numeric_limits<LONG>::min()))
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(value);
}

} // namespace Platform
