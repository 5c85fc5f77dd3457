// Dequantisation with the inverse DCT of one 8 x 8 block: the accurate integer algorithm
// (Loeffler-Ligtenberg-Moschytz with 13-bit constants, two passes, 2 extra bits between
// them), which gives the same samples as the reference decoder's default method.
//
// All arithmetic wraps at 32 bits, so every implementation gives the same samples even for
// corrupt coefficients.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Zivi::Imaging {

// coefficients and quantisation table in natural (row-major) order; out gets 8 rows of 8
// samples, stride bytes apart.
using InverseDctFunction = void (*)(const std::int16_t *coefficients, const std::uint16_t *quant,
                                    std::uint8_t *out, std::ptrdiff_t stride);

void InverseDctPortable(const std::int16_t *coefficients, const std::uint16_t *quant,
                        std::uint8_t *out, std::ptrdiff_t stride);
void InverseDctAvx2(const std::int16_t *coefficients, const std::uint16_t *quant,
                    std::uint8_t *out, std::ptrdiff_t stride);

// A block whose only coefficient is DC: every sample is the same; same result as the full
// transform.
void InverseDctDcOnly(std::int16_t dc, std::uint16_t quant, std::uint8_t *out, std::ptrdiff_t stride);

namespace InverseDctConstants {
inline constexpr int kConstBits = 13;
inline constexpr int kPass1Bits = 2;
// Rotation factors scaled by 2^13.
inline constexpr std::uint32_t k0_298631336 = 2446;
inline constexpr std::uint32_t k0_390180644 = 3196;
inline constexpr std::uint32_t k0_541196100 = 4433;
inline constexpr std::uint32_t k0_765366865 = 6270;
inline constexpr std::uint32_t k0_899976223 = 7373;
inline constexpr std::uint32_t k1_175875602 = 9633;
inline constexpr std::uint32_t k1_501321110 = 12299;
inline constexpr std::uint32_t k1_847759065 = 15137;
inline constexpr std::uint32_t k1_961570560 = 16069;
inline constexpr std::uint32_t k2_053119869 = 16819;
inline constexpr std::uint32_t k2_562915447 = 20995;
inline constexpr std::uint32_t k3_072711026 = 25172;
} // namespace InverseDctConstants

} // namespace Zivi::Imaging
