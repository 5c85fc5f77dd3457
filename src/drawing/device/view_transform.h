// The view of a page: flips, the capture path's own flips, zoom and rotation, applied about
// the centre of the picture.
#pragma once

#include "platform/graphics/graphics_types.h"

namespace Zivi {

struct ViewState {
    int flipHorizontal = 0;
    int flipVertical = 0;
    int sourceFlipHorizontal = 0;
    int sourceFlipVertical = 0;
    float rotation = 0; // degrees, clockwise on screen
    float zoom = 1;
    friend bool operator==(const ViewState &, const ViewState &) = default;
};

// current × flips × source flips × zoom × rotation, all about center (flips apply first).
Platform::Matrix3x2 BuildViewTransform(const ViewState &view, Platform::Point2F center,
                                       const Platform::Matrix3x2 &current);

} // namespace Zivi
