// The size arithmetic of a draw device: where the canvas is shown in the window, how large
// the canvas and the window's drawing target are, and the scales between them.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

namespace Zivi {

// Integer multiply-divide, rounded to the nearest (0 when dividing by 0).
std::int64_t MulDivRound(std::int64_t value, std::int64_t numerator, std::int64_t denominator);

// The video size fitted into the client area keeping its aspect, centred.
RECT FitDestination(int clientWidth, int clientHeight, std::uint32_t videoWidth, std::uint32_t videoHeight);

// The canvas size tried once the configured one cannot be made; no smaller one is tried.
inline constexpr std::uint32_t kFallbackCanvasWidth = 1280;
inline constexpr std::uint32_t kFallbackCanvasHeight = 720;

struct DeviceSizes {
    std::uint32_t canvasWidth = 0;
    std::uint32_t canvasHeight = 0;
    std::uint32_t targetWidth = 0; // the window target: never wider than the configured canvas
    std::uint32_t targetHeight = 0;
    float shrink = 1;      // target pixels per window pixel
    float windowScale = 1; // canvas pixels per window pixel
    float targetScale = 1; // canvas pixels per target pixel
    float videoScale = 1;  // video pixels per canvas pixel
};

DeviceSizes ComputeDeviceSizes(int clientWidth, int clientHeight, std::uint32_t videoWidth,
                               std::uint32_t videoHeight, std::uint32_t configuredWidth,
                               std::uint32_t configuredHeight);

// max(canvas width / target width, canvas height / target height); 1 for an empty canvas.
float TargetScaleFor(std::uint32_t canvasWidth, std::uint32_t canvasHeight, std::uint32_t targetWidth,
                     std::uint32_t targetHeight);

// Whether the canvas for video of this size at the configured width has no side longer than
// maximumSide. A video that does not fit at the fallback size can never have a canvas.
bool CanvasFits(std::uint32_t videoWidth, std::uint32_t videoHeight, std::uint32_t configuredWidth,
                std::uint32_t configuredHeight, std::uint32_t maximumSide);

// The next smaller canvas after the window target refused its size: widths step down
// 1920 → 1280 → 1080 → 960 → 720 → 640 with the height kept in proportion; wider than 1920
// or 640 and narrower are halved.
void ShrinkCanvas(std::uint32_t *canvasWidth, std::uint32_t *canvasHeight);

} // namespace Zivi
