// Device-independent pixels: positions in pixels become points at 96 per inch, with the
// drawing factory's desktop DPI read afresh before each conversion.
#pragma once

#include "platform/graphics/graphics_types.h"

namespace Zivi::WindowApiHelpers {

enum class DpiUse { Mouse, Pan };

// x * 96 / horizontal DPI, y * 96 / vertical DPI in single precision. Each use keeps its
// own DPI pair (96 at start), refreshed from the drawing factory; when no factory can be
// had, the previous values stay.
Platform::Point2F PixelsToDips(int x, int y, DpiUse use);

} // namespace Zivi::WindowApiHelpers
