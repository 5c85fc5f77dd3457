// Chroma upsampling by two with the triangle filter: each output sample weighs its nearer
// input sample 3/4 and the farther one 1/4; the first and last samples of a row (and the
// first and last rows of a plane, chosen by the caller) are replicated at the edges.
// Other whole ratios, and rows too narrow to smooth, replicate samples.
#pragma once

#include <cstdint>

namespace Zivi::Imaging {

// Doubles a row horizontally: out gets 2 * width samples.
using UpsampleRowH2V1Function = void (*)(const std::uint8_t *in, int width, std::uint8_t *out);

// One output row of a plane doubled both ways: nearer is the input row the output row lies
// in, farther the input row above (for an upper output row) or below (for a lower one).
using UpsampleRowH2V2Function = void (*)(const std::uint8_t *nearer, const std::uint8_t *farther,
                                         int width, std::uint8_t *out);

// One output row of a plane doubled vertically only (same width): the rounding alternates,
// with 1/4 added in an upper output row (farther is the row above) and 2/4 in a lower one.
using UpsampleRowH1V2Function = void (*)(const std::uint8_t *nearer, const std::uint8_t *farther,
                                         int width, bool lower, std::uint8_t *out);

void UpsampleRowH2V1Portable(const std::uint8_t *in, int width, std::uint8_t *out);
void UpsampleRowH2V1Avx2(const std::uint8_t *in, int width, std::uint8_t *out);
void UpsampleRowH2V2Portable(const std::uint8_t *nearer, const std::uint8_t *farther, int width,
                             std::uint8_t *out);
void UpsampleRowH2V2Avx2(const std::uint8_t *nearer, const std::uint8_t *farther, int width,
                         std::uint8_t *out);

void UpsampleRowH1V2Portable(const std::uint8_t *nearer, const std::uint8_t *farther, int width,
                             bool lower, std::uint8_t *out);
void UpsampleRowH1V2Avx2(const std::uint8_t *nearer, const std::uint8_t *farther, int width, bool lower,
                         std::uint8_t *out);

// Each of width samples repeated factor times (out gets factor * width samples).
void UpsampleRowReplicate(const std::uint8_t *in, int width, int factor, std::uint8_t *out);

} // namespace Zivi::Imaging
