// Bilinear resizing of pictures with four 8-bit channels per pixel (32-bit BGRA, or any
// other order: the channels are treated alike).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Zivi::Imaging {

// Bytes of work buffer that BilinearResize8u4 needs for these sizes.
std::size_t BilinearResizeBufferSize(int sourceWidth, int sourceHeight, int destinationWidth,
                                     int destinationHeight);

// Scales the source onto the destination: destination pixel (x, y) samples the source at
// ((x + 0.5) / xFactor − 0.5, (y + 0.5) / yFactor − 0.5), clamped to the edge pixels, so the
// pixel centres of both pictures line up. Steps are bytes between rows and may be negative
// (rows at decreasing addresses). The work buffer holds BilinearResizeBufferSize bytes.
// False for an empty size, a non-positive factor or a missing buffer.
bool BilinearResize8u4(const std::uint8_t *source, int sourceWidth, int sourceHeight,
                       std::ptrdiff_t sourceStep, std::uint8_t *destination, int destinationWidth,
                       int destinationHeight, std::ptrdiff_t destinationStep, double xFactor,
                       double yFactor, std::uint8_t *work);

} // namespace Zivi::Imaging
