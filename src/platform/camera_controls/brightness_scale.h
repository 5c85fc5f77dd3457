// The brightness arithmetic of the live camera: the camera value for a slider percent, the
// percent of a camera value, and the -3..+3 figure the brightness tip shows. The range is
// the camera's (minimum and maximum of its brightness control); integer arithmetic as the
// camera counts.
#pragma once

#include <QString>

#include <cstdint>

namespace Platform {

// minimum + percent x (maximum - minimum) / 100, percent held to 0..100.
std::int32_t BrightnessFromPercent(std::int32_t minimum, std::int32_t maximum, int percent);

// (value - minimum) x 100 / (maximum - minimum), value held to the range: the slider
// position posted when the preview starts.
int BrightnessPercent(std::int32_t minimum, std::int32_t maximum, std::int32_t value);

// (value - minimum) x 6 / (maximum - minimum) - 3 as a float, snapped to the whole number
// next to it when within 0.1 of it (fraction part at least 0.9 goes away from zero, at most
// 0.1 towards zero).
float BrightnessDisplayValue(std::int32_t minimum, std::int32_t maximum, std::int32_t value);

// The display value with one decimal ("%.1f"), as the tip shows it.
QString BrightnessDisplayText(std::int32_t minimum, std::int32_t maximum, std::int32_t value);

// A camera whose range holds one value (maximum not above minimum) is at its only, neutral
// setting: percent 50, display 0.0; any percent gives the minimum.

} // namespace Platform
