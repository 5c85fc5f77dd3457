// Colour conversion of one row of full-resolution component samples into interleaved
// 24-bit B, G, R pixels (3 bytes per pixel, no padding).
//
// YCbCr uses the JFIF equations with 16-bit fixed-point factors:
//   R = Y + 1.402 (Cr - 128), G = Y - 0.34414 (Cb - 128) - 0.71414 (Cr - 128),
//   B = Y + 1.772 (Cb - 128), each rounded and clamped to 0..255.
#pragma once

#include <cstdint>

namespace Zivi::Imaging {

using YccToBgrRowFunction = void (*)(const std::uint8_t *y, const std::uint8_t *cb,
                                     const std::uint8_t *cr, int width, std::uint8_t *out);

void YccToBgrRowPortable(const std::uint8_t *y, const std::uint8_t *cb, const std::uint8_t *cr,
                         int width, std::uint8_t *out);
void YccToBgrRowAvx2(const std::uint8_t *y, const std::uint8_t *cb, const std::uint8_t *cr,
                     int width, std::uint8_t *out);

// Grey: the sample in all three channels.
void GreyToBgrRow(const std::uint8_t *grey, int width, std::uint8_t *out);

// RGB components: stored in reverse order.
void RgbToBgrRow(const std::uint8_t *r, const std::uint8_t *g, const std::uint8_t *b, int width,
                 std::uint8_t *out);

namespace ColourConstants {
inline constexpr int kScaleBits = 16;
inline constexpr std::int32_t kHalf = 1 << (kScaleBits - 1);
inline constexpr std::int32_t kCrToR = 91881;  // 1.40200 * 2^16
inline constexpr std::int32_t kCbToB = 116130; // 1.77200 * 2^16
inline constexpr std::int32_t kCbToG = 22554;  // 0.34414 * 2^16
inline constexpr std::int32_t kCrToG = 46802;  // 0.71414 * 2^16
} // namespace ColourConstants

} // namespace Zivi::Imaging
