// The loops are written once and compiled twice: as they stand, and inside an AVX2 function
// where the vectoriser may use the wider registers. The horizontal doublings have their
// middle samples done sixteen at a time in 16-bit lanes on AVX2, the edges and the rest by the
// same loops.
#include "imaging/jpeg/chroma_upsample.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Zivi::Imaging {

namespace {

// Input samples [1, from) of the middle are already done (by the caller's vector loop).
__attribute__((always_inline)) inline void H2V1(const std::uint8_t *in, int width, std::uint8_t *out, int from = 1)
{
    // A non-positive width writes nothing; a single sample has no neighbour to blend, so both
    // outputs copy it.
    if (width <= 0) return;
    if (width == 1) {
        out[0] = out[1] = in[0];
        return;
    }
    // Output 0 replicates the edge, and output 1 lies nearer input 0 with input 1 weighed a
    // quarter. For example, in = {10, 20} gives out = {10, (30 + 20 + 2) >> 2 = 13, (60 + 10 + 1)
    // >> 2 = 17, 20}.
    out[0] = in[0];
    out[1] = static_cast<std::uint8_t>((in[0] * 3 + in[1] + 2) >> 2);
    // The loop starts at from, so it skips the samples a vector loop already did, while the edges
    // above and below are always written here. Even outputs round with +1 and odd ones with +2, so
    // exact halves go down on one side and up on the other.
    for (int i = from; i < width - 1; ++i) {
        const int nearer = in[i] * 3;
        out[2 * i] = static_cast<std::uint8_t>((nearer + in[i - 1] + 1) >> 2);
        out[2 * i + 1] = static_cast<std::uint8_t>((nearer + in[i + 1] + 2) >> 2);
    }
    const int last = width - 1;
    out[2 * last] = static_cast<std::uint8_t>((in[last] * 3 + in[last - 1] + 1) >> 2);
    out[2 * last + 1] = in[last];
}

__attribute__((always_inline)) inline void H2V2(const std::uint8_t *nearer, const std::uint8_t *farther,
                                                int width, std::uint8_t *out, int from = 1)
{
    if (width <= 0) return;
    // Column sums of the vertical step: 3 * nearer + farther (at most 1020).
    auto sum = [&](int i) { return nearer[i] * 3 + farther[i]; };
    // Outputs are sums weighed 3/4 and 1/4 both ways and divided by 16, reaching 3 * 1020 + 1020 +
    // 8 = 4088 before the shift. A lone column replicates horizontally as 4 * s: nearer 100 and
    // farther 20 give s = 320, and both outputs are 80.
    if (width == 1) {
        const int s = sum(0);
        out[0] = static_cast<std::uint8_t>((s * 4 + 8) >> 4);
        out[1] = static_cast<std::uint8_t>((s * 4 + 7) >> 4);
        return;
    }
    out[0] = static_cast<std::uint8_t>((sum(0) * 4 + 8) >> 4);
    out[1] = static_cast<std::uint8_t>((sum(0) * 3 + sum(1) + 7) >> 4);
    for (int i = from; i < width - 1; ++i) {
        const int here = sum(i) * 3;
        out[2 * i] = static_cast<std::uint8_t>((here + sum(i - 1) + 8) >> 4);
        out[2 * i + 1] = static_cast<std::uint8_t>((here + sum(i + 1) + 7) >> 4);
    }
    const int last = width - 1;
    out[2 * last] = static_cast<std::uint8_t>((sum(last) * 3 + sum(last - 1) + 8) >> 4);
    out[2 * last + 1] = static_cast<std::uint8_t>((sum(last) * 4 + 7) >> 4);
}

__attribute__((always_inline)) inline void H1V2(const std::uint8_t *nearer, const std::uint8_t *farther,
                                                int width, bool lower, std::uint8_t *out)
{
    // Nearer 10 and farther 20 give (51) >> 2 = 12 in an upper output row and (52) >> 2 = 13 in a
    // lower one.
    const int bias = lower ? 2 : 1;
    for (int i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>((nearer[i] * 3 + farther[i] + bias) >> 2);
}

} // namespace

// Copies each sample factor times with no filtering, so {7, 9} with factor 3 gives 7, 7, 7, 9, 9,
// 9. A width or factor of zero or less writes nothing.
void UpsampleRowReplicate(const std::uint8_t *in, int width, int factor, std::uint8_t *out)
{
    for (int i = 0; i < width; ++i)
        for (int k = 0; k < factor; ++k) *out++ = in[i];
}

// These out-of-line wrappers give the forced-inline loops addresses that fit the row function
// pointer types.
void UpsampleRowH2V1Portable(const std::uint8_t *in, int width, std::uint8_t *out) { H2V1(in, width, out); }
void UpsampleRowH2V2Portable(const std::uint8_t *nearer, const std::uint8_t *farther, int width,
                             std::uint8_t *out)
{
    H2V2(nearer, farther, width, out);
}

void UpsampleRowH1V2Portable(const std::uint8_t *nearer, const std::uint8_t *farther, int width,
                             bool lower, std::uint8_t *out)
{
    H1V2(nearer, farther, width, lower, out);
}

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Helpers carry the avx2 target so their intrinsics compile, and they are forced inline into the
// AVX2 routines.
#define DOCUVIO_AVX2 __attribute__((target("avx2"), always_inline)) inline

// Reads exactly 16 bytes from p and zero-extends them into sixteen 16-bit lanes.
DOCUVIO_AVX2 __m256i Widen(const std::uint8_t *p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

// Sixteen output pairs (even | odd << 8, both at most 255) stored as 32 bytes.
DOCUVIO_AVX2 void StorePairs(std::uint8_t *out, __m256i even, __m256i odd)
{
    // Even fills the low byte of each lane and odd the high byte, so the little-endian store
    // writes even, odd, even, odd in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm256_or_si256(even, _mm256_slli_epi16(odd, 8)));
}

DOCUVIO_AVX2 __m256i Triple(__m256i v)
{
    return _mm256_add_epi16(v, _mm256_add_epi16(v, v));
}

// 3 * nearer + farther for sixteen columns from p.
DOCUVIO_AVX2 __m256i ColumnSums(const std::uint8_t *nearer, const std::uint8_t *farther, int p)
{
    return _mm256_add_epi16(Triple(Widen(nearer + p)), Widen(farther + p));
}

} // namespace

__attribute__((target("avx2"))) void UpsampleRowH1V2Avx2(const std::uint8_t *nearer,
                                                         const std::uint8_t *farther, int width, bool lower,
                                                         std::uint8_t *out)
{
    H1V2(nearer, farther, width, lower, out);
}
__attribute__((target("avx2"))) void UpsampleRowH2V1Avx2(const std::uint8_t *in, int width, std::uint8_t *out)
{
    // Each step covers input samples i to i + 15 and output bytes 2i to 2i + 31, with the scalar
    // sums and biases. For width 40 the steps run at i = 1 and i = 17, then the scalar code
    // resumes at 33 and also does the edges. A width of 17 or less takes no vector step.
    const __m256i one = _mm256_set1_epi16(1), two = _mm256_set1_epi16(2);
    int i = 1;
    // Input samples i - 1 .. i + 16 are read: all within the row while i + 16 < width.
    for (; i + 16 < width; i += 16) {
        const __m256i here = Triple(Widen(in + i));
        const __m256i even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(here, Widen(in + i - 1)), one), 2);
        const __m256i odd = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(here, Widen(in + i + 1)), two), 2);
        StorePairs(out + 2 * i, even, odd);
    }
    H2V1(in, width, out, i);
}
__attribute__((target("avx2"))) void UpsampleRowH2V2Avx2(const std::uint8_t *nearer,
                                                         const std::uint8_t *farther, int width,
                                                         std::uint8_t *out)
{
    // Lanes peak at 4088, so 16 bits hold every sum and the shift by 4 leaves at most 255.
    const __m256i eight = _mm256_set1_epi16(8), seven = _mm256_set1_epi16(7);
    int i = 1;
    for (; i + 16 < width; i += 16) {
        const __m256i here = Triple(ColumnSums(nearer, farther, i));
        const __m256i even =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(here, ColumnSums(nearer, farther, i - 1)), eight), 4);
        const __m256i odd =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(here, ColumnSums(nearer, farther, i + 1)), seven), 4);
        StorePairs(out + 2 * i, even, odd);
    }
    H2V2(nearer, farther, width, out, i);
}
#else
// Off x86 the Avx2 names run the portable loops, so callers link the same symbols.
void UpsampleRowH1V2Avx2(const std::uint8_t *nearer, const std::uint8_t *farther, int width, bool lower,
                         std::uint8_t *out)
{
    H1V2(nearer, farther, width, lower, out);
}
void UpsampleRowH2V1Avx2(const std::uint8_t *in, int width, std::uint8_t *out) { H2V1(in, width, out); }
void UpsampleRowH2V2Avx2(const std::uint8_t *nearer, const std::uint8_t *farther, int width,
                         std::uint8_t *out)
{
    H2V2(nearer, farther, width, out);
}
#endif

} // namespace Zivi::Imaging
