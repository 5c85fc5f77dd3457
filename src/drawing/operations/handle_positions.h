// The eight handles of an operation's box, from its first and last point.
#pragma once

#include <array>

#include "platform/graphics/graphics_types.h"

namespace Zivi {

// Width and height are truncated to whole pixels and halved in integers. The start corner
// comes first, then round the box along x first: (x0, y0), the middle of the first edge, the
// far corner on that edge, and so on, mirrored when the box was drawn up or to the left.
std::array<Platform::Point2F, 8> ComputeHandlePositions(Platform::Point2F first, Platform::Point2F last);

} // namespace Zivi
