/*
 * Dequantises one 8 x 8 block and applies the two-pass integer inverse DCT in unsigned 32-bit
 * arithmetic, so overflow on corrupt input wraps instead of being undefined. The first pass
 * transforms columns into a workspace that keeps 2 extra fraction bits. The second pass transforms
 * rows, removes the remaining 2^18 of scale and centres and clamps each sample. The DC-only
 * routine applies the same two descales to a single value.
 */
#include "imaging/jpeg/inverse_dct.h"

namespace Zivi::Imaging {

using namespace InverseDctConstants;

namespace {

// Arithmetic right shift with rounding of a wrapped 32-bit value.
inline std::int32_t Descale(std::uint32_t value, int shift)
{
    // The bias is added while unsigned so it wraps; the signed cast makes the shift arithmetic.
    // With shift 11, 3072 gives (3072 + 1024) >> 11 = 2.
    return static_cast<std::int32_t>(value + (1u << (shift - 1))) >> shift;
}

inline std::uint8_t ClampSample(std::int32_t value)
{
    value += 128;
    // Adds the 128 level shift, then clamps to 0..255.
    return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// One-dimensional 8-point transform; results still scaled by 2^13.
inline void Transform(const std::uint32_t v[8], std::uint32_t out[8])
{
    // Even part.
    std::uint32_t z2 = v[2], z3 = v[6];
    std::uint32_t z1 = (z2 + z3) * k0_541196100;
    const std::uint32_t tmp2e = z1 - z3 * k1_847759065;
    const std::uint32_t tmp3e = z1 + z2 * k0_765366865;
    const std::uint32_t tmp0e = (v[0] + v[4]) << kConstBits;
    const std::uint32_t tmp1e = (v[0] - v[4]) << kConstBits;
    const std::uint32_t tmp10 = tmp0e + tmp3e, tmp13 = tmp0e - tmp3e;
    const std::uint32_t tmp11 = tmp1e + tmp2e, tmp12 = tmp1e - tmp2e;

    // Odd part.
    std::uint32_t tmp0 = v[7], tmp1 = v[5], tmp2 = v[3], tmp3 = v[1];
    z1 = tmp0 + tmp3;
    z2 = tmp1 + tmp2;
    z3 = tmp0 + tmp2;
    std::uint32_t z4 = tmp1 + tmp3;
    const std::uint32_t z5 = (z3 + z4) * k1_175875602;
    tmp0 *= k0_298631336;
    tmp1 *= k2_053119869;
    tmp2 *= k3_072711026;
    tmp3 *= k1_501321110;
    // 0u - k is -k modulo 2^32, so the wrapped product equals a signed multiply by -k.
    z1 *= 0u - k0_899976223;
    z2 *= 0u - k2_562915447;
    z3 *= 0u - k1_961570560;
    z4 *= 0u - k0_390180644;
    z3 += z5;
    z4 += z5;
    tmp0 += z1 + z3;
    tmp1 += z2 + z4;
    tmp2 += z2 + z3;
    tmp3 += z1 + z4;

    out[0] = tmp10 + tmp3;
    out[7] = tmp10 - tmp3;
    out[1] = tmp11 + tmp2;
    out[6] = tmp11 - tmp2;
    out[2] = tmp12 + tmp1;
    out[5] = tmp12 - tmp1;
    out[3] = tmp13 + tmp0;
    out[4] = tmp13 - tmp0;
}

} // namespace

void InverseDctPortable(const std::int16_t *coefficients, const std::uint16_t *quant,
                        std::uint8_t *out, std::ptrdiff_t stride)
{
    std::int32_t workspace[64];
    std::uint32_t in[8], res[8];
    for (int column = 0; column < 8; ++column) {
        for (int k = 0; k < 8; ++k) {
            // The coefficient is sign-extended before becoming unsigned, so a negative coefficient
            // times its quantiser wraps like the signed product.
            in[k] = static_cast<std::uint32_t>(static_cast<std::int32_t>(coefficients[k * 8 + column]))
                * quant[k * 8 + column];
        }
        Transform(in, res);
        for (int k = 0; k < 8; ++k) workspace[k * 8 + column] = Descale(res[k], kConstBits - kPass1Bits);
    }
    for (int row = 0; row < 8; ++row) {
        for (int k = 0; k < 8; ++k) in[k] = static_cast<std::uint32_t>(workspace[row * 8 + k]);
        Transform(in, res);
        std::uint8_t *line = out + row * stride;
        for (int k = 0; k < 8; ++k) line[k] = ClampSample(Descale(res[k], kConstBits + kPass1Bits + 3));
    }
}

void InverseDctDcOnly(std::int16_t dc, std::uint16_t quant, std::uint8_t *out, std::ptrdiff_t stride)
{
    const std::uint32_t value = static_cast<std::uint32_t>(static_cast<std::int32_t>(dc)) * quant;
    // With DC alone, every output of each pass is v0 << 13. For example, dc 2 and quant 16 give
    // 32, then 128 after the first pass, then 4 after the second, so the sample is 132.
    const std::int32_t pass1 = Descale(value << kConstBits, kConstBits - kPass1Bits);
    const std::uint8_t sample = ClampSample(
        Descale(static_cast<std::uint32_t>(pass1) << kConstBits, kConstBits + kPass1Bits + 3));
    // Multiplying by the repeated 0x01 bytes copies the sample into all eight bytes, so each row
    // is one 8-byte copy.
    const std::uint64_t row = 0x0101010101010101ull * sample;
    for (int r = 0; r < 8; ++r) __builtin_memcpy(out + r * stride, &row, 8);
}

} // namespace Zivi::Imaging
