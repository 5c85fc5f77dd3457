/*
 * Converts rows of component samples into 24-bit B, G, R pixels. YCbCr reads tables that a
 * function-local static builds once, on first use. They hold each equation's chroma product for
 * every sample value, and a clamp table reached through an offset pointer, so negative sums index
 * it directly. Grey and RGB rows are only copied into place.
 */
#include "imaging/jpeg/colour_convert.h"

namespace Zivi::Imaging {

using namespace ColourConstants;

namespace {

inline std::uint8_t Clamp(std::int32_t value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

} // namespace

namespace {

// The per-sample products of the equations, and a clamp table, computed once.
struct YccTables {
    std::int32_t crToR[256];
    std::int32_t cbToB[256];
    std::int32_t cbToG[256]; // scaled, with the rounding half added to crToG
    std::int32_t crToG[256];
    std::uint8_t clampStorage[256 * 4];
    const std::uint8_t *clamp; // valid for indices -384 .. 639

    YccTables()
    {
        for (int i = 0; i < 256; ++i) {
            const std::int32_t x = i - 128;
            crToR[i] = (kCrToR * x + kHalf) >> kScaleBits;
            cbToB[i] = (kCbToB * x + kHalf) >> kScaleBits;
            cbToG[i] = -kCbToG * x;
            // The green terms stay unshifted and are summed before one shift at conversion, so the
            // pair rounds once; crToG carries the half for that rounding.
            crToG[i] = -kCrToG * x + kHalf;
        }
        for (int i = 0; i < 256 * 4; ++i) clampStorage[i] = Clamp(i - 384);
        // Sums run from 0 - 227 = -227 to 255 + 225 = 480, within the -384..639 the offset pointer
        // allows.
        clamp = clampStorage + 384;
    }
};

const YccTables &Tables()
{
    static const YccTables tables;
    return tables;
}

} // namespace

void YccToBgrRowPortable(const std::uint8_t *y, const std::uint8_t *cb, const std::uint8_t *cr,
                         int width, std::uint8_t *out)
{
    const YccTables &t = Tables();
    for (int x = 0; x < width; ++x) {
        const std::int32_t luma = y[x];
        out[3 * x + 0] = t.clamp[luma + t.cbToB[cb[x]]];
        out[3 * x + 1] = t.clamp[luma + ((t.cbToG[cb[x]] + t.crToG[cr[x]]) >> kScaleBits)];
        out[3 * x + 2] = t.clamp[luma + t.crToR[cr[x]]];
    }
}

void GreyToBgrRow(const std::uint8_t *grey, int width, std::uint8_t *out)
{
    for (int x = 0; x < width; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = grey[x];
}

void RgbToBgrRow(const std::uint8_t *r, const std::uint8_t *g, const std::uint8_t *b, int width,
                 std::uint8_t *out)
{
    for (int x = 0; x < width; ++x) {
        out[3 * x + 0] = b[x];
        out[3 * x + 1] = g[x];
        out[3 * x + 2] = r[x];
    }
}

} // namespace Zivi::Imaging
