/*
 * Computes the seven outline points of an arrow from tail to tip for a given stroke width. For
 * tail (0,0), tip (10,0) and width 2, the head base is (7,0), the head corners are (7,±3), the
 * shaft meets the head at (7,±1) and it ends at the tail at (0,±1).
 */
#include "drawing/operations/arrow_shape.h"

#include <cmath>

namespace Zivi {

bool BuildArrowShape(Platform::Point2F tail, Platform::Point2F tip, float strokeWidth, ArrowShape *out)
{
    using Platform::Point2F;
    if (tail == tip || !out) return false;
    const float length = std::hypot(tail.x - tip.x, tail.y - tip.y);
    const float head = 1.5f * strokeWidth;
    Point2F base = tail;
    // When the head is longer than the arrow, the base stays at the tail.
    if (head <= length)
        base = {tip.x + (tail.x - tip.x) * head / length, tip.y + (tail.y - tip.y) * head / length};

    // Perpendicular to the head's axis, as long as the head.
    const Point2F n {base.y - tip.y, tip.x - base.x};
    const Point2F c1 {base.x + n.x, base.y + n.y};
    const Point2F c2 {base.x - n.x, base.y - n.y};
    // The shaft is the middle third of the head's base.
    const Point2F s1 {c1.x + (c2.x - c1.x) / 3, c1.y + (c2.y - c1.y) / 3};
    const Point2F s2 {c2.x + (c1.x - c2.x) / 3, c2.y + (c1.y - c2.y) / 3};
    // A sixth of the full base width is half the shaft width, which equals the stroke width.
    const Point2F sixth {(c1.x - c2.x) / 6, (c1.y - c2.y) / 6};
    const Point2F e1 {tail.x + sixth.x, tail.y + sixth.y};
    const Point2F e2 {tail.x - sixth.x, tail.y - sixth.y};

    out->base = base;
    out->tip = tip;
    out->outline = {tip, c1, c2, s1, s2, e1, e2};
    return true;
}

} // namespace Zivi
