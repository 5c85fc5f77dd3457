// Resampling of 32-bit premultiplied pictures with a cubic (Keys, a = -0.5) filter.
#pragma once

#include <QImage>

namespace Platform {

// The picture scaled to width × height; a null image when either is 0 or memory runs out.
// When shrinking, the filter widens with the scale so that every source pixel counts.
QImage ResizeCubic(const QImage &source, int width, int height);

} // namespace Platform
