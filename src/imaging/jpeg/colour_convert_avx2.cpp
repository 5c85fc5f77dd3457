// YCbCr to BGR, eight pixels per step in 32-bit lanes (the same fixed-point arithmetic as the
// portable routine), packed to B, G, R, 0 quadruples and squeezed to 24-bit pixels with a
// byte shuffle.
#include "imaging/jpeg/colour_convert.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace Zivi::Imaging {

using namespace ColourConstants;

namespace {

// Eight 32-bit values saturated to bytes, in the low half.
__attribute__((target("avx2"), always_inline)) inline __m128i ToBytes(__m256i v)
{
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return _mm_packus_epi16(words, words);
}

} // namespace

__attribute__((target("avx2"))) void YccToBgrRowAvx2(const std::uint8_t *y, const std::uint8_t *cb,
                                                     const std::uint8_t *cr, int width, std::uint8_t *out)
{
    const __m256i centre = _mm256_set1_epi32(128);
    const __m256i half = _mm256_set1_epi32(kHalf);
    const __m256i crToR = _mm256_set1_epi32(kCrToR);
    const __m256i cbToB = _mm256_set1_epi32(kCbToB);
    const __m256i cbToG = _mm256_set1_epi32(-kCbToG);
    const __m256i crToG = _mm256_set1_epi32(-kCrToG);
    const __m128i squeeze = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m128i zero = _mm_setzero_si128();

    int x = 0;
    // Each step stores 28 bytes for 24 bytes of pixels: stop while 4 spare bytes remain.
    for (; x + 10 <= width; x += 8) {
        const __m256i luma = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(y + x)));
        const __m256i blue = _mm256_sub_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(cb + x))), centre);
        const __m256i red = _mm256_sub_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(cr + x))), centre);

        const __m256i b = _mm256_add_epi32(
            luma, _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(blue, cbToB), half), kScaleBits));
        const __m256i g = _mm256_add_epi32(
            luma, _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(blue, cbToG),
                                                                      _mm256_mullo_epi32(red, crToG)),
                                                     half),
                                    kScaleBits));
        const __m256i r = _mm256_add_epi32(
            luma, _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(red, crToR), half), kScaleBits));

        const __m128i bg = _mm_unpacklo_epi8(ToBytes(b), ToBytes(g));
        const __m128i r0 = _mm_unpacklo_epi8(ToBytes(r), zero);
        const __m128i low = _mm_shuffle_epi8(_mm_unpacklo_epi16(bg, r0), squeeze);
        const __m128i high = _mm_shuffle_epi8(_mm_unpackhi_epi16(bg, r0), squeeze);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * x), low);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * x + 12), high);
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
