/*
 * Stateless size arithmetic. ComputeDeviceSizes takes the canvas width from the configuration and
 * its height from the video's aspect, caps the window target at the configured width, and derives
 * the scales between window, target, canvas and video, using TargetScaleFor and MulDivRound.
 * FitDestination letterboxes the video in the client area. CanvasFits runs ComputeDeviceSizes with
 * an empty client, because only the canvas matters there, and ShrinkCanvas gives the next size to
 * try after a refused one.
 */
#include "drawing/device/device_sizes.h"

#include <algorithm>

namespace Zivi {

// Rounds half away from zero by dividing magnitudes and putting the sign back afterwards. For
// example, 7 × 1 / 2 gives (7 + 1) / 2 = 4, and −7 gives −4.
std::int64_t MulDivRound(std::int64_t value, std::int64_t numerator, std::int64_t denominator)
{
    if (denominator == 0) return 0;
    const std::int64_t product = value * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = denominator < 0 ? -denominator : denominator;
    const std::int64_t quotient = (magnitude + divisor / 2) / divisor;
    return negative ? -quotient : quotient;
}

// For example, a client of 800 × 600 and a video of 1920 × 1080: MulDivRound(1920, 600, 1080) is
// 1067, which exceeds 800, so the height becomes 800 × 1080 / 1920 = 450 and the rectangle is (0,
// 75, 800, 525). With either video side 0, the whole client is used.
RECT FitDestination(int clientWidth, int clientHeight, std::uint32_t videoWidth, std::uint32_t videoHeight)
{
    int width = clientWidth;
    int height = clientHeight;
    if (videoWidth && videoHeight) {
        if (clientWidth < MulDivRound(videoWidth, clientHeight, videoHeight)) {
            height = static_cast<int>(MulDivRound(clientWidth, videoHeight, videoWidth));
        } else {
            width = static_cast<int>(MulDivRound(clientHeight, videoWidth, videoHeight));
        }
    }
    RECT rect;
    rect.left = (clientWidth - width) / 2;
    rect.top = (clientHeight - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

float TargetScaleFor(std::uint32_t canvasWidth, std::uint32_t canvasHeight, std::uint32_t targetWidth,
                     std::uint32_t targetHeight)
{
    if (!canvasWidth || !canvasHeight || !targetWidth || !targetHeight) return 1.0f;
    // Taking the larger ratio keeps the whole canvas within the target on both axes. For example,
    // a canvas of 1920 × 1080 on a target of 1280 × 800 gives max(1.5, 1.35) = 1.5.
    return std::max(static_cast<float>(canvasWidth) / static_cast<float>(targetWidth),
                    static_cast<float>(canvasHeight) / static_cast<float>(targetHeight));
}

DeviceSizes ComputeDeviceSizes(int clientWidth, int clientHeight, std::uint32_t videoWidth,
                               std::uint32_t videoHeight, std::uint32_t configuredWidth,
                               std::uint32_t configuredHeight)
{
    DeviceSizes sizes;
    sizes.canvasWidth = configuredWidth;
    // The canvas keeps the video's aspect. For example, a configured width of 1920 with a 1280 ×
    // 720 video gives a height of 1920 × 720 / 1280 = 1080. Without a video size, the configured
    // height is used.
    sizes.canvasHeight = videoWidth && videoHeight
                             ? static_cast<std::uint32_t>(MulDivRound(configuredWidth, videoHeight, videoWidth))
                             : configuredHeight;

    const float clientW = static_cast<float>(std::max(clientWidth, 0));
    const float clientH = static_cast<float>(std::max(clientHeight, 0));
    sizes.windowScale = clientW > 0 && clientH > 0
                            ? std::max(sizes.canvasWidth / clientW, sizes.canvasHeight / clientH)
                            : 1.0f;

    // A client at least as wide as the configured canvas gets a target of the configured width,
    // with the height scaled down by truncating division. For example, a client of 2560 × 1440
    // with 1920 configured gives a shrink of 0.75 and a target of 1920 × 1080. A narrower client
    // is its own target, and shrink stays 1.
    if (clientWidth > 0 && static_cast<std::uint32_t>(clientWidth) >= configuredWidth) {
        sizes.shrink = static_cast<float>(configuredWidth) / clientW;
        sizes.targetWidth = configuredWidth;
        sizes.targetHeight = static_cast<std::uint32_t>(std::int64_t(std::max(clientHeight, 0)) * configuredWidth / clientWidth);
    } else {
        sizes.targetWidth = static_cast<std::uint32_t>(std::max(clientWidth, 0));
        sizes.targetHeight = static_cast<std::uint32_t>(std::max(clientHeight, 0));
    }
    sizes.targetScale = TargetScaleFor(sizes.canvasWidth, sizes.canvasHeight, sizes.targetWidth, sizes.targetHeight);
    sizes.videoScale = videoWidth && videoHeight && sizes.canvasWidth && sizes.canvasHeight
                           ? std::min(static_cast<float>(videoWidth) / sizes.canvasWidth,
                                      static_cast<float>(videoHeight) / sizes.canvasHeight)
                           : 1.0f;
    return sizes;
}

bool CanvasFits(std::uint32_t videoWidth, std::uint32_t videoHeight, std::uint32_t configuredWidth,
                std::uint32_t configuredHeight, std::uint32_t maximumSide)
{
    // A 0 × 0 client leaves windowScale at 1 and the target empty, so only the canvas sides are
    // compared.
    const DeviceSizes sizes = ComputeDeviceSizes(0, 0, videoWidth, videoHeight, configuredWidth, configuredHeight);
    return sizes.canvasWidth <= maximumSide && sizes.canvasHeight <= maximumSide;
}

void ShrinkCanvas(std::uint32_t *canvasWidth, std::uint32_t *canvasHeight)
{
    const std::uint32_t width = *canvasWidth;
    std::uint32_t next = 0;
    if (width > 1280 && width <= 1920) next = 1280;
    else if (width > 1080 && width <= 1280) next = 1080;
    else if (width > 960 && width <= 1080) next = 960;
    else if (width > 720 && width <= 960) next = 720;
    else if (width > 640 && width <= 720) next = 640;
    // For example, 1920 × 1080 steps to 1280 with a height of 1080 × 1280 / 1920 = 720, and 2560 ×
    // 1440 is halved to 1280 × 720. A width of 0 takes the halving branch, so it never divides by
    // the width.
    if (next) {
        *canvasHeight = static_cast<std::uint32_t>(std::uint64_t(*canvasHeight) * next / width);
        *canvasWidth = next;
    } else {
        *canvasWidth /= 2;
        *canvasHeight /= 2;
    }
}

} // namespace Zivi
