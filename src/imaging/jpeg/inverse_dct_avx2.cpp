// The accurate integer inverse DCT on AVX2, with the same samples as the portable routine.
//
// Ordinary blocks take the narrow path: the dequantised coefficients and the results of the
// first pass are 16-bit, and each pair of products the transform adds up is one multiply-add
// of two 16-bit values into 32 bits (the rotations folded into one factor per input, all
// below 2^15). Every sum is then the portable routine's sum modulo 2^32, so the samples are
// the same whenever the 16-bit values are exact: a block whose dequantised coefficients or
// first-pass results do not fit 16 bits (only corrupt or extreme streams) takes the wide path,
// eight 32-bit lanes per row as the portable routine computes them.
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

// The last step of both forms of the transform: even and odd parts added and subtracted.
DOCUVIO_AVX2 void Combine(__m256i tmp10, __m256i tmp11, __m256i tmp12, __m256i tmp13, __m256i tmp0, __m256i tmp1,
                          __m256i tmp2, __m256i tmp3, __m256i out[8])
{
    out[0] = _mm256_add_epi32(tmp10, tmp3);
    out[7] = _mm256_sub_epi32(tmp10, tmp3);
    out[1] = _mm256_add_epi32(tmp11, tmp2);
    out[6] = _mm256_sub_epi32(tmp11, tmp2);
    out[2] = _mm256_add_epi32(tmp12, tmp1);
    out[5] = _mm256_sub_epi32(tmp12, tmp1);
    out[3] = _mm256_add_epi32(tmp13, tmp0);
    out[4] = _mm256_sub_epi32(tmp13, tmp0);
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

    Combine(tmp10, tmp11, tmp12, tmp13, tmp0, tmp1, tmp2, tmp3, out);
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

// Factor pairs for a multiply-add over (first, second) 16-bit pairs.
DOCUVIO_AVX2 __m256i Factors(int first, int second)
{
    return _mm256_set1_epi32(static_cast<int>((static_cast<unsigned>(second) << 16) | (static_cast<unsigned>(first) & 0xFFFF)));
}

// The odd part's four results, each input's rotations folded into one factor.
constexpr int kZ5 = int(k1_175875602);
constexpr int kOdd0V1 = kZ5 - int(k0_899976223), kOdd0V3 = kZ5 - int(k1_961570560), kOdd0V5 = kZ5,
              kOdd0V7 = int(k0_298631336) - int(k0_899976223) - int(k1_961570560) + kZ5;
constexpr int kOdd1V1 = kZ5 - int(k0_390180644), kOdd1V3 = kZ5 - int(k2_562915447),
              kOdd1V5 = int(k2_053119869) - int(k2_562915447) - int(k0_390180644) + kZ5, kOdd1V7 = kZ5;
constexpr int kOdd2V1 = kZ5, kOdd2V3 = int(k3_072711026) - int(k2_562915447) - int(k1_961570560) + kZ5,
              kOdd2V5 = kZ5 - int(k2_562915447), kOdd2V7 = kZ5 - int(k1_961570560);
constexpr int kOdd3V1 = int(k1_501321110) - int(k0_899976223) - int(k0_390180644) + kZ5, kOdd3V3 = kZ5,
              kOdd3V5 = kZ5 - int(k0_390180644), kOdd3V7 = kZ5 - int(k0_899976223);
constexpr int kEven2V2 = int(k0_541196100), kEven2V6 = int(k0_541196100) - int(k1_847759065);
constexpr int kEven3V2 = int(k0_541196100) + int(k0_765366865), kEven3V6 = int(k0_541196100);
constexpr bool Fits16(int v) { return v >= -32768 && v <= 32767; }
static_assert(Fits16(kOdd0V7) && Fits16(kOdd1V5) && Fits16(kOdd2V3) && Fits16(kOdd3V1) && Fits16(kEven2V6)
              && Fits16(kEven3V2) && Fits16(kOdd1V3) && Fits16(kOdd2V5) && Fits16(kOdd0V3));

// One pass over 16-bit input rows held two to a register, (0|1), (2|3), (4|5), (6|7), one row
// per 128-bit lane: out[n] gets result n for each of the eight columns as 32-bit lanes.
DOCUVIO_AVX2 void TransformPairs(__m256i r01, __m256i r23, __m256i r45, __m256i r67, __m256i out[8])
{
    const __m256i low04 = _mm256_unpacklo_epi16(r01, r45), high04 = _mm256_unpackhi_epi16(r01, r45);
    const __m256i low26 = _mm256_unpacklo_epi16(r23, r67), high26 = _mm256_unpackhi_epi16(r23, r67);
    const __m256i p04 = _mm256_permute2x128_si256(low04, high04, 0x20); // (v0, v4) of every column
    const __m256i p15 = _mm256_permute2x128_si256(low04, high04, 0x31);
    const __m256i p26 = _mm256_permute2x128_si256(low26, high26, 0x20);
    const __m256i p37 = _mm256_permute2x128_si256(low26, high26, 0x31);

    const __m256i tmp0e = _mm256_madd_epi16(p04, Factors(1 << kConstBits, 1 << kConstBits));
    const __m256i tmp1e = _mm256_madd_epi16(p04, Factors(1 << kConstBits, -(1 << kConstBits)));
    const __m256i tmp2e = _mm256_madd_epi16(p26, Factors(kEven2V2, kEven2V6));
    const __m256i tmp3e = _mm256_madd_epi16(p26, Factors(kEven3V2, kEven3V6));
    const __m256i tmp10 = _mm256_add_epi32(tmp0e, tmp3e), tmp13 = _mm256_sub_epi32(tmp0e, tmp3e);
    const __m256i tmp11 = _mm256_add_epi32(tmp1e, tmp2e), tmp12 = _mm256_sub_epi32(tmp1e, tmp2e);

    const __m256i tmp0 = _mm256_add_epi32(_mm256_madd_epi16(p15, Factors(kOdd0V1, kOdd0V5)),
                                          _mm256_madd_epi16(p37, Factors(kOdd0V3, kOdd0V7)));
    const __m256i tmp1 = _mm256_add_epi32(_mm256_madd_epi16(p15, Factors(kOdd1V1, kOdd1V5)),
                                          _mm256_madd_epi16(p37, Factors(kOdd1V3, kOdd1V7)));
    const __m256i tmp2 = _mm256_add_epi32(_mm256_madd_epi16(p15, Factors(kOdd2V1, kOdd2V5)),
                                          _mm256_madd_epi16(p37, Factors(kOdd2V3, kOdd2V7)));
    const __m256i tmp3 = _mm256_add_epi32(_mm256_madd_epi16(p15, Factors(kOdd3V1, kOdd3V5)),
                                          _mm256_madd_epi16(p37, Factors(kOdd3V3, kOdd3V7)));

    Combine(tmp10, tmp11, tmp12, tmp13, tmp0, tmp1, tmp2, tmp3, out);
}

DOCUVIO_AVX2 __m256i Load(const void *p)
{
    return _mm256_loadu_si256(static_cast<const __m256i *>(p));
}

// The narrow path; false (nothing written) when a value does not fit 16 bits.
DOCUVIO_AVX2 bool InverseDctNarrow(const std::int16_t *coefficients, const std::uint16_t *quant,
                                   std::uint8_t *out, std::ptrdiff_t stride)
{
    __m256i rows[4];
    __m256i inexact = _mm256_setzero_si256(), quantBits = _mm256_setzero_si256();
    for (int k = 0; k < 4; ++k) {
        const __m256i c = Load(coefficients + 16 * k), q = Load(quant + 16 * k);
        rows[k] = _mm256_mullo_epi16(c, q);
        // Exact while the high half is the sign of the low half and the factor is below 2^15.
        inexact = _mm256_or_si256(inexact, _mm256_xor_si256(_mm256_mulhi_epi16(c, q), _mm256_srai_epi16(rows[k], 15)));
        quantBits = _mm256_or_si256(quantBits, q);
    }
    if (!_mm256_testz_si256(inexact, inexact) || !_mm256_testz_si256(quantBits, _mm256_set1_epi16(-32768)))
        return false;

    __m256i workspace[8];
    TransformPairs(rows[0], rows[1], rows[2], rows[3], workspace);
    __m256i outside = _mm256_setzero_si256();
    for (int n = 0; n < 8; ++n) {
        workspace[n] = Descale(workspace[n], kConstBits - kPass1Bits);
        outside = _mm256_or_si256(outside, _mm256_add_epi32(workspace[n], _mm256_set1_epi32(0x8000)));
    }
    if (!_mm256_testz_si256(outside, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u)))) return false;

    // Transpose to columns: lane 0 of a register holds columns 0 to 3 of two rows, lane 1
    // columns 4 to 7.
    const __m256i a = _mm256_packs_epi32(workspace[0], workspace[1]);
    const __m256i b = _mm256_packs_epi32(workspace[2], workspace[3]);
    const __m256i c = _mm256_packs_epi32(workspace[4], workspace[5]);
    const __m256i d = _mm256_packs_epi32(workspace[6], workspace[7]);
    const __m256i e0 = _mm256_unpacklo_epi16(a, b), e1 = _mm256_unpackhi_epi16(a, b);
    const __m256i e2 = _mm256_unpacklo_epi16(c, d), e3 = _mm256_unpackhi_epi16(c, d);
    const __m256i f0 = _mm256_unpacklo_epi16(e0, e1), f1 = _mm256_unpackhi_epi16(e0, e1);
    const __m256i f2 = _mm256_unpacklo_epi16(e2, e3), f3 = _mm256_unpackhi_epi16(e2, e3);
    const __m256i g0 = _mm256_unpacklo_epi64(f0, f2), g1 = _mm256_unpackhi_epi64(f0, f2); // (0|4), (1|5)
    const __m256i g2 = _mm256_unpacklo_epi64(f1, f3), g3 = _mm256_unpackhi_epi64(f1, f3); // (2|6), (3|7)

    __m256i result[8];
    TransformPairs(_mm256_permute2x128_si256(g0, g1, 0x20), _mm256_permute2x128_si256(g2, g3, 0x20),
                   _mm256_permute2x128_si256(g0, g1, 0x31), _mm256_permute2x128_si256(g2, g3, 0x31), result);
    // result[n] holds output column n, one lane per row.
    const __m256i centre = _mm256_set1_epi32(128);
    for (int n = 0; n < 8; ++n)
        result[n] = _mm256_add_epi32(Descale(result[n], kConstBits + kPass1Bits + 3), centre);
    const __m256i columns03 = _mm256_packus_epi16(_mm256_packs_epi32(result[0], result[1]),
                                                  _mm256_packs_epi32(result[2], result[3]));
    const __m256i columns47 = _mm256_packus_epi16(_mm256_packs_epi32(result[4], result[5]),
                                                  _mm256_packs_epi32(result[6], result[7]));
    // Each lane holds a 4 x 4 block column by column; the shuffle makes it row by row.
    const __m256i byRow = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5,
                                           9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m256i left = _mm256_shuffle_epi8(columns03, byRow), right = _mm256_shuffle_epi8(columns47, byRow);
    const __m256i rows0145 = _mm256_unpacklo_epi32(left, right), rows2367 = _mm256_unpackhi_epi32(left, right);
    const auto store = [&](int row, __m128i pair) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + row * stride), pair);
        _mm_storeh_pi(reinterpret_cast<__m64 *>(out + (row + 1) * stride), _mm_castsi128_ps(pair));
    };
    store(0, _mm256_castsi256_si128(rows0145));
    store(4, _mm256_extracti128_si256(rows0145, 1));
    store(2, _mm256_castsi256_si128(rows2367));
    store(6, _mm256_extracti128_si256(rows2367, 1));
    return true;
}

// The wide path.
DOCUVIO_AVX2 void InverseDctWide(const std::int16_t *coefficients, const std::uint16_t *quant, std::uint8_t *out,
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

} // namespace

__attribute__((target("avx2"))) void InverseDctAvx2(const std::int16_t *coefficients,
                                                    const std::uint16_t *quant, std::uint8_t *out,
                                                    std::ptrdiff_t stride)
{
    if (!InverseDctNarrow(coefficients, quant, out, stride)) InverseDctWide(coefficients, quant, out, stride);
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
