// YCbCr to BGR, sixteen pixels per step in 16-bit lanes, then interleaved to 24-bit pixels
// with byte shuffles. The factors are split so that every product fits 16 bits and the
// rounding comes out exactly as in the portable routine's 16-bit fixed point:
//   (91881 x + 2^15) >> 16  = x + ((mulhi(2x, 26345) + 1) >> 1)         (91881 = 2^16 + 26345)
//   (116130 x + 2^15) >> 16 = 2x + ((mulhi(2x, -14942) + 1) >> 1)       (116130 = 2^17 - 14942)
//   (-22554 b - 46802 r + 2^15) >> 16 = ((-22554 b + 18734 r + 2^15) >> 16) - r
// where mulhi(a, c) = floor(a c / 2^16), so (mulhi(2x, c) + 1) >> 1 = floor(x c / 2^16 + 1/2).
#include "imaging/jpeg/colour_convert.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <array>

namespace Zivi::Imaging {

using namespace ColourConstants;

namespace {

constexpr int kRedFraction = kCrToR - 65536;        // 26345
constexpr int kBlueFraction = kCbToB - 131072;      // -14942
constexpr int kGreenFromRed = 65536 - kCrToG;       // 18734

static_assert(kRedFraction == 26345 && kBlueFraction == -14942 && kGreenFromRed == 18734);

#define DOCUVIO_AVX2 __attribute__((target("avx2"), always_inline)) inline

DOCUVIO_AVX2 __m256i Widen(const std::uint8_t *p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

// floor(x * fraction / 2^16 + 1/2) for 16-bit x.
DOCUVIO_AVX2 __m256i RoundedProduct(__m256i x, short fraction)
{
    const __m256i high = _mm256_mulhi_epi16(_mm256_add_epi16(x, x), _mm256_set1_epi16(fraction));
    return _mm256_srai_epi16(_mm256_add_epi16(high, _mm256_set1_epi16(1)), 1);
}

// Sixteen 16-bit values saturated to bytes, in order.
DOCUVIO_AVX2 __m128i ToBytes(__m256i v)
{
    return _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// The shuffle that puts channel `channel` of pixels into 16 output bytes starting at byte
// 16 * chunk of the 48-byte B, G, R run; -1 (zero) elsewhere.
constexpr std::array<signed char, 16> InterleaveMask(int chunk, int channel)
{
    std::array<signed char, 16> mask{};
    for (int i = 0; i < 16; ++i) {
        const int k = 16 * chunk + i;
        mask[std::size_t(i)] = static_cast<signed char>(k % 3 == channel ? k / 3 : -1);
    }
    return mask;
}

DOCUVIO_AVX2 __m128i Load(const std::array<signed char, 16> &mask)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(mask.data()));
}

} // namespace

__attribute__((target("avx2"))) void YccToBgrRowAvx2(const std::uint8_t *y, const std::uint8_t *cb,
                                                     const std::uint8_t *cr, int width, std::uint8_t *out)
{
    static constexpr std::array<std::array<std::array<signed char, 16>, 3>, 3> kMasks = {{
        {InterleaveMask(0, 0), InterleaveMask(0, 1), InterleaveMask(0, 2)},
        {InterleaveMask(1, 0), InterleaveMask(1, 1), InterleaveMask(1, 2)},
        {InterleaveMask(2, 0), InterleaveMask(2, 1), InterleaveMask(2, 2)},
    }};
    __m128i masks[3][3];
    for (int chunk = 0; chunk < 3; ++chunk)
        for (int channel = 0; channel < 3; ++channel) masks[chunk][channel] = Load(kMasks[chunk][channel]);

    const __m256i centre = _mm256_set1_epi16(128);
    const __m256i greenFactors = _mm256_set1_epi32((kGreenFromRed << 16) | (-kCbToG & 0xFFFF));
    const __m256i half = _mm256_set1_epi32(kHalf);

    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i luma = Widen(y + x);
        const __m256i blue = _mm256_sub_epi16(Widen(cb + x), centre);
        const __m256i red = _mm256_sub_epi16(Widen(cr + x), centre);

        const __m256i r = _mm256_add_epi16(_mm256_add_epi16(luma, red), RoundedProduct(red, kRedFraction));
        const __m256i b = _mm256_add_epi16(_mm256_add_epi16(luma, _mm256_add_epi16(blue, blue)),
                                           RoundedProduct(blue, kBlueFraction));
        const __m256i low = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(blue, red), greenFactors), half), kScaleBits);
        const __m256i high = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(blue, red), greenFactors), half), kScaleBits);
        const __m256i g = _mm256_add_epi16(luma, _mm256_sub_epi16(_mm256_packs_epi32(low, high), red));

        const __m128i channels[3] = {ToBytes(b), ToBytes(g), ToBytes(r)};
        for (int chunk = 0; chunk < 3; ++chunk) {
            const __m128i bytes = _mm_or_si128(
                _mm_or_si128(_mm_shuffle_epi8(channels[0], masks[chunk][0]), _mm_shuffle_epi8(channels[1], masks[chunk][1])),
                _mm_shuffle_epi8(channels[2], masks[chunk][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * x + 16 * chunk), bytes);
        }
    }
    if (x < width) YccToBgrRowPortable(y + x, cb + x, cr + x, width - x, out + 3 * x);
}

} // namespace Zivi::Imaging

#else

namespace Zivi::Imaging {
void YccToBgrRowAvx2(const std::uint8_t *y, const std::uint8_t *cb, const std::uint8_t *cr, int width,
                     std::uint8_t *out)
{
    YccToBgrRowPortable(y, cb, cr, width, out);
}
} // namespace Zivi::Imaging

#endif
