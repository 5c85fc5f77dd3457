#include "imaging/bilinear_resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zivi::Imaging {

namespace {

// Weights are fixed point with 8 fractional bits: a vertical blend of two rows fits 16 bits
// (255 × 256), the horizontal blend of those fits 32 bits.
constexpr int kWeightBits = 8;
constexpr int kWeightOne = 1 << kWeightBits;

struct Tap {
    std::int32_t first; // index of the left (upper) sample
    std::int32_t weight; // of the right (lower) sample, 0..256
};

Tap TapFor(int index, double factor, int sourceSize)
{
    double position = (index + 0.5) / factor - 0.5;
    position = std::clamp(position, 0.0, static_cast<double>(sourceSize - 1));
    int first = static_cast<int>(position);
    int weight = static_cast<int>(std::lround((position - first) * kWeightOne));
    if (first >= sourceSize - 1) {
        first = std::max(sourceSize - 2, 0);
        weight = sourceSize > 1 ? kWeightOne : 0;
    }
    return {first, weight};
}

std::size_t Align(std::size_t bytes) { return (bytes + 63) & ~std::size_t(63); }

// Blends two source rows into 16-bit sums; a plain loop over bytes that the compiler
// vectorises.
void BlendRows(const std::uint8_t *__restrict upper, const std::uint8_t *__restrict lower,
               std::uint16_t *__restrict out, int count, int weight)
{
    const std::uint16_t w1 = static_cast<std::uint16_t>(weight);
    const std::uint16_t w0 = static_cast<std::uint16_t>(kWeightOne - weight);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<std::uint16_t>(upper[i] * w0 + lower[i] * w1);
}

void BlendColumns(const std::uint16_t *__restrict row, const Tap *__restrict taps,
                  std::uint8_t *__restrict out, int width)
{
    constexpr std::uint32_t kRound = 1u << (2 * kWeightBits - 1);
    for (int x = 0; x < width; ++x) {
        const std::uint16_t *left = row + static_cast<std::ptrdiff_t>(taps[x].first) * 4;
        const std::uint32_t w1 = static_cast<std::uint32_t>(taps[x].weight);
        const std::uint32_t w0 = kWeightOne - w1;
        for (int c = 0; c < 4; ++c)
            out[x * 4 + c] = static_cast<std::uint8_t>((left[c] * w0 + left[c + 4] * w1 + kRound)
                                                       >> (2 * kWeightBits));
    }
}

} // namespace

std::size_t BilinearResizeBufferSize(int sourceWidth, int sourceHeight, int destinationWidth,
                                     int destinationHeight)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return 0;
    // Column taps, then one blended row with room for the right neighbour of the last pixel.
    return Align(sizeof(Tap) * static_cast<std::size_t>(destinationWidth))
           + Align(sizeof(std::uint16_t) * 4 * (static_cast<std::size_t>(sourceWidth) + 1));
}

bool BilinearResize8u4(const std::uint8_t *source, int sourceWidth, int sourceHeight,
                       std::ptrdiff_t sourceStep, std::uint8_t *destination, int destinationWidth,
                       int destinationHeight, std::ptrdiff_t destinationStep, double xFactor,
                       double yFactor, std::uint8_t *work)
{
    if (!source || !destination || !work || sourceWidth <= 0 || sourceHeight <= 0
        || destinationWidth <= 0 || destinationHeight <= 0 || !(xFactor > 0) || !(yFactor > 0))
        return false;

    auto *taps = reinterpret_cast<Tap *>(work);
    auto *row = reinterpret_cast<std::uint16_t *>(
        work + Align(sizeof(Tap) * static_cast<std::size_t>(destinationWidth)));
    for (int x = 0; x < destinationWidth; ++x) taps[x] = TapFor(x, xFactor, sourceWidth);
    // A one-pixel-wide source has no right neighbour: its weight is 0, the padding is read.
    std::memset(row + static_cast<std::ptrdiff_t>(sourceWidth) * 4, 0, 4 * sizeof(std::uint16_t));

    const int count = sourceWidth * 4;
    for (int y = 0; y < destinationHeight; ++y) {
        const Tap tap = TapFor(y, yFactor, sourceHeight);
        const std::uint8_t *upper = source + tap.first * sourceStep;
        const std::uint8_t *lower = sourceHeight > 1 ? upper + sourceStep : upper;
        BlendRows(upper, lower, row, count, tap.weight);
        BlendColumns(row, taps, destination + y * destinationStep, destinationWidth);
    }
    return true;
}

} // namespace Zivi::Imaging
