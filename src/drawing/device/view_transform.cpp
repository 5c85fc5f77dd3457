/*
 * Composes a page's view into one matrix: user flips, capture flips, zoom and rotation, each built
 * about the given centre and multiplied onto the current transform in that order.
 */
#include "drawing/device/view_transform.h"

namespace Zivi {

using Platform::Matrix3x2;

Matrix3x2 BuildViewTransform(const ViewState &view, Platform::Point2F center, const Matrix3x2 &current)
{
    const Matrix3x2 flip = Matrix3x2::Scale(view.flipHorizontal ? -1.0f : 1.0f,
                                            view.flipVertical ? -1.0f : 1.0f, center);
    const Matrix3x2 sourceFlip = Matrix3x2::Scale(view.sourceFlipHorizontal ? -1.0f : 1.0f,
                                                  view.sourceFlipVertical ? -1.0f : 1.0f, center);
    const Matrix3x2 zoom = Matrix3x2::Scale(view.zoom, view.zoom, center);
    const Matrix3x2 rotation = Matrix3x2::Rotation(view.rotation, center);
    // When both flips of an axis are set they cancel, since -1 × -1 gives 1.
    return current * flip * sourceFlip * zoom * rotation;
}

} // namespace Zivi
