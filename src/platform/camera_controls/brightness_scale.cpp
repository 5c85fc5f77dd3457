/*
 * Converts between a device's brightness range and a percent scale and a display scale. It uses
 * 64-bit arithmetic so that a range spanning all of int32 neither overflows nor changes sign. A
 * range whose maximum is not above its minimum gives fixed answers: the minimum, 50 percent, or
 * 0.0.
 */
#include "platform/camera_controls/brightness_scale.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

    bool IsEmptyRange(std::int32_t minimum, std::int32_t maximum)
    {
        return maximum <= minimum;
    }

    // The distance from the minimum, in 64 bits: a range may span the whole 32-bit scale.
    std::int64_t Offset(std::int32_t minimum, std::int32_t maximum, std::int32_t value)
    {
        return static_cast<std::int64_t>(std::clamp(value, minimum, maximum)) - minimum;
    }

    std::int64_t Span(std::int32_t minimum, std::int32_t maximum)
    {
        return static_cast<std::int64_t>(maximum) - minimum;
    }

} // namespace

std::int32_t BrightnessFromPercent(std::int32_t minimum, std::int32_t maximum, int percent)
{
    if (IsEmptyRange(minimum, maximum)) return minimum;
    const std::int64_t held = std::clamp(percent, 0, 100);
    // Truncates toward the minimum: for a range of 0..255, 50 percent gives 0 + 50 * 255 / 100 =
    // 127.
    return static_cast<std::int32_t>(minimum + held * Span(minimum, maximum) / 100);
}

int BrightnessPercent(std::int32_t minimum, std::int32_t maximum, std::int32_t value)
{
    if (IsEmptyRange(minimum, maximum)) return 50;
    // The value is clamped into the range first. For 0..255, a value of 128 gives 12800 / 255 =
    // 50.
    return static_cast<int>(Offset(minimum, maximum, value) * 100 / Span(minimum, maximum));
}

float BrightnessDisplayValue(std::int32_t minimum, std::int32_t maximum, std::int32_t value)
{
    if (IsEmptyRange(minimum, maximum)) return 0.0f;
    // Maps the range onto -3..+3: for 0..255, a value of 128 gives 768 / 255 - 3 = 0.0118.
    float v = static_cast<float>(Offset(minimum, maximum, value) * 6)
            / static_cast<float>(Span(minimum, maximum))
        - 3.0f;
    // Truncation through an integer, so a small negative figure snaps to 0.0, never -0.0.
    const int whole = static_cast<int>(v);
    const float fraction = std::fabs(v) - std::fabs(static_cast<float>(whole));
    // A value within 0.1 of a whole number snaps to it: 0.0118 becomes 0.0, 2.95 becomes 3.0 and
    // -2.95 becomes -3.0.
    if (fraction >= 0.9f)
        v = static_cast<float>(v > 0.0f ? whole + 1 : whole - 1);
    else if (fraction <= 0.1f)
        v = static_cast<float>(whole);
    return v;
}

QString BrightnessDisplayText(std::int32_t minimum, std::int32_t maximum, std::int32_t value)
{
    // One decimal place, so a value of 128 in the range 0..255 reads "0.0".
    return QString::asprintf(
        "%.1f", static_cast<double>(BrightnessDisplayValue(minimum, maximum, value)));
}

} // namespace Platform
