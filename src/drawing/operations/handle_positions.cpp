/*
 * Turns an operation's first and last point into its eight box handles, counted from the first
 * point in whole pixels and mirrored toward the side the box was drawn.
 */
#include "drawing/operations/handle_positions.h"

#include <cmath>

namespace Zivi {

std::array<Platform::Point2F, 8> ComputeHandlePositions(Platform::Point2F first, Platform::Point2F last)
{
    const int w = static_cast<int>(std::fabs(last.x - first.x));
    const int h = static_cast<int>(std::fabs(last.y - first.y));
    const float sx = last.x >= first.x ? 1.0f : -1.0f;
    const float sy = last.y >= first.y ? 1.0f : -1.0f;
    const float x0 = first.x;
    const float y0 = first.y;
    // Example: first (10, 20) and last (3, 25) give w 7, h 5, sx -1, sy 1 and halves 3 and 2, so
    // the handles run (10,20), (7,20), (3,20), (3,22), (3,25), (7,25), (10,25), (10,22).
    const float halfW = static_cast<float>(w / 2);
    const float halfH = static_cast<float>(h / 2);
    const float fullW = static_cast<float>(w);
    const float fullH = static_cast<float>(h);
    return {{{x0, y0},
             {x0 + sx * halfW, y0},
             {x0 + sx * fullW, y0},
             {x0 + sx * fullW, y0 + sy * halfH},
             {x0 + sx * fullW, y0 + sy * fullH},
             {x0 + sx * halfW, y0 + sy * fullH},
             {x0, y0 + sy * fullH},
             {x0, y0 + sy * halfH}}};
}

} // namespace Zivi
