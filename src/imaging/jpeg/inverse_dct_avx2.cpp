// The accurate integer inverse DCT with eight 32-bit lanes: each vector holds one row of the
// block, so the column pass transforms all eight columns at once; a transpose turns the
// rows into columns for the row pass. Same arithmetic, and so the same samples, as the
// portable routine.
#include "imaging/jpeg/inverse_dct.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace Zivi::Imaging {

using namespace InverseDctConstants;

namespace {

#define DOCUVIO_AVX2 __attribute__((target("avx2"), always_inline)) inline

DOCUVIO_AVX2 __m256i Mul(__m256i a, std::int32_t factor)
{
    return _mm256_mullo_epi32(a, _mm256_set1_epi32(factor));
}

DOCUVIO_AVX2 void Transform(const __m256i v[8], __m256i out[8])
{
    __m256i z2 = v[2], z3 = v[6];
    __m256i z1 = Mul(_mm256_add_epi32(z2, z3), k0_541196100);
    const __m256i tmp2e = _mm256_sub_epi32(z1, Mul(z3, k1_847759065));
    const __m256i tmp3e = _mm256_add_epi32(z1, Mul(z2, k0_765366865));
    const __m256i tmp0e = _mm256_slli_epi32(_mm256_add_epi32(v[0], v[4]), kConstBits);
    const __m256i tmp1e = _mm256_slli_epi32(_mm256_sub_epi32(v[0], v[4]), kConstBits);
    const __m256i tmp10 = _mm256_add_epi32(tmp0e, tmp3e), tmp13 = _mm256_sub_epi32(tmp0e, tmp3e);
    const __m256i tmp11 = _mm256_add_epi32(tmp1e, tmp2e), tmp12 = _mm256_sub_epi32(tmp1e, tmp2e);

    __m256i tmp0 = v[7], tmp1 = v[5], tmp2 = v[3], tmp3 = v[1];
    z1 = _mm256_add_epi32(tmp0, tmp3);
    z2 = _mm256_add_epi32(tmp1, tmp2);
    z3 = _mm256_add_epi32(tmp0, tmp2);
    __m256i z4 = _mm256_add_epi32(tmp1, tmp3);
    const __m256i z5 = Mul(_mm256_add_epi32(z3, z4), k1_175875602);
    tmp0 = Mul(tmp0, k0_298631336);
    tmp1 = Mul(tmp1, k2_053119869);
    tmp2 = Mul(tmp2, k3_072711026);
    tmp3 = Mul(tmp3, k1_501321110);
    z1 = Mul(z1, -static_cast<std::int32_t>(k0_899976223));
    z2 = Mul(z2, -static_cast<std::int32_t>(k2_562915447));
    z3 = _mm256_add_epi32(Mul(z3, -static_cast<std::int32_t>(k1_961570560)), z5);
    z4 = _mm256_add_epi32(Mul(z4, -static_cast<std::int32_t>(k0_390180644)), z5);
    tmp0 = _mm256_add_epi32(tmp0, _mm256_add_epi32(z1, z3));
    tmp1 = _mm256_add_epi32(tmp1, _mm256_add_epi32(z2, z4));
    tmp2 = _mm256_add_epi32(tmp2, _mm256_add_epi32(z2, z3));
    tmp3 = _mm256_add_epi32(tmp3, _mm256_add_epi32(z1, z4));

    out[0] = _mm256_add_epi32(tmp10, tmp3);
    out[7] = _mm256_sub_epi32(tmp10, tmp3);
    out[1] = _mm256_add_epi32(tmp11, tmp2);
    out[6] = _mm256_sub_epi32(tmp11, tmp2);
    out[2] = _mm256_add_epi32(tmp12, tmp1);
    out[5] = _mm256_sub_epi32(tmp12, tmp1);
    out[3] = _mm256_add_epi32(tmp13, tmp0);
    out[4] = _mm256_sub_epi32(tmp13, tmp0);
}

DOCUVIO_AVX2 __m256i Descale(__m256i value, int shift)
{
    return _mm256_srai_epi32(_mm256_add_epi32(value, _mm256_set1_epi32(1 << (shift - 1))), shift);
}

DOCUVIO_AVX2 void Transpose(__m256i r[8])
{
    const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpackhi_epi32(r[0], r[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
    const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]), t5 = _mm256_unpackhi_epi32(r[4], r[5]);
    const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]), t7 = _mm256_unpackhi_epi32(r[6], r[7]);
    const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
    const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
    const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
    const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
    r[0] = _mm256_permute2x128_si256(u0, u4, 0x20);
    r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
    r[2] = _mm256_permute2x128_si256(u2, u6, 0x20);
    r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
    r[4] = _mm256_permute2x128_si256(u0, u4, 0x31);
    r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
    r[6] = _mm256_permute2x128_si256(u2, u6, 0x31);
    r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

} // namespace

__attribute__((target("avx2"))) void InverseDctAvx2(const std::int16_t *coefficients,
                                                    const std::uint16_t *quant, std::uint8_t *out,
                                                    std::ptrdiff_t stride)
{
    __m256i rows[8], result[8];
    for (int k = 0; k < 8; ++k) {
        const __m256i c = _mm256_cvtepi16_epi32(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(coefficients + k * 8)));
        const __m256i q = _mm256_cvtepu16_epi32(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(quant + k * 8)));
        rows[k] = _mm256_mullo_epi32(c, q);
    }
    Transform(rows, result);
    for (int k = 0; k < 8; ++k) rows[k] = Descale(result[k], kConstBits - kPass1Bits);
    Transpose(rows); // rows[k] now holds column k of the workspace
    Transform(rows, result); // result[j] holds output column j, one lane per row
    const __m256i centre = _mm256_set1_epi32(128);
    for (int j = 0; j < 8; ++j)
        result[j] = _mm256_add_epi32(Descale(result[j], kConstBits + kPass1Bits + 3), centre);
    Transpose(result);
    for (int r = 0; r < 8; ++r) {
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(result[r]),
                                              _mm256_extracti128_si256(result[r], 1));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + r * stride), _mm_packus_epi16(words, words));
    }
}

} // namespace Zivi::Imaging

#else

namespace Zivi::Imaging {
void InverseDctAvx2(const std::int16_t *coefficients, const std::uint16_t *quant,
                    std::uint8_t *out, std::ptrdiff_t stride)
{
    InverseDctPortable(coefficients, quant, out, stride);
}
} // namespace Zivi::Imaging

#endif
