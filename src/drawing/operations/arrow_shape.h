// The outline of an arrow from tail to tip for a stroke width: a head shaped as a
// right-angled isosceles triangle (base 2v, height v, v = 1.5 × width) on a shaft one stroke
// width wide. An arrow shorter than its head is all head.
#pragma once

#include <array>

#include "platform/graphics/graphics_types.h"

namespace Zivi {

struct ArrowShape {
    Platform::Point2F base; // where the head meets the shaft
    Platform::Point2F tip;
    // Tip P, head corners C1 and C2, shaft corners at the head S1 and S2, at the tail E1 and E2.
    std::array<Platform::Point2F, 7> outline {};
};

// False (and nothing written) when tail and tip coincide.
bool BuildArrowShape(Platform::Point2F tail, Platform::Point2F tip, float strokeWidth, ArrowShape *out);

} // namespace Zivi
