/*
 * Converts one row of decoded JPEG samples into interleaved 3-byte BGR pixels, taking as input
 * YCbCr planes, one grey plane, or separate R, G and B planes. Each function writes 3 * width
 * bytes to out.
 */
#include "media/imaging/jpeg/colour_convert.h"

namespace Zivi::Imaging {

using namespace ColourConstants;

namespace {

inline std::uint8_t Clamp(std::int32_t value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

} // namespace

void YccToBgrRowPortable(const std::uint8_t *y, const std::uint8_t *cb, const std::uint8_t *cr,
                         int width, std::uint8_t *out)
{
    for (int x = 0; x < width; ++x) {
        const std::int32_t luma = y[x];
        const std::int32_t blue = cb[x] - 128;
        const std::int32_t red = cr[x] - 128;
        // Cb and Cr are centred by subtracting 128. Each channel adds to luma a constant times the
        // centred chroma, with kHalf added before the shift by kScaleBits. Clamp then limits the
        // result to 0..255, so overshoot at saturated colours is cut rather than wrapped.
        out[3 * x + 0] = Clamp(luma + ((kCbToB * blue + kHalf) >> kScaleBits));
        out[3 * x + 1] = Clamp(luma + ((-kCbToG * blue - kCrToG * red + kHalf) >> kScaleBits));
        out[3 * x + 2] = Clamp(luma + ((kCrToR * red + kHalf) >> kScaleBits));
    }
}

void GreyToBgrRow(const std::uint8_t *grey, int width, std::uint8_t *out)
{
    // The grey value goes into all three channels.
    for (int x = 0; x < width; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = grey[x];
}

void RgbToBgrRow(const std::uint8_t *r, const std::uint8_t *g, const std::uint8_t *b, int width,
                 std::uint8_t *out)
{
    for (int x = 0; x < width; ++x) {
        // Bytes are stored blue, green, red.
        out[3 * x + 0] = b[x];
        out[3 * x + 1] = g[x];
        out[3 * x + 2] = r[x];
    }
}

} // namespace Zivi::Imaging
