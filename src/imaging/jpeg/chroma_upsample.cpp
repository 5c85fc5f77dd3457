// The loops are written once and compiled twice: as they stand, and inside an AVX2 function
// where the vectoriser may use the wider registers.
#include "imaging/jpeg/chroma_upsample.h"

namespace Zivi::Imaging {

namespace {

__attribute__((always_inline)) inline void H2V1(const std::uint8_t *in, int width, std::uint8_t *out)
{
    if (width <= 0) return;
    if (width == 1) {
        out[0] = out[1] = in[0];
        return;
    }
    out[0] = in[0];
    out[1] = static_cast<std::uint8_t>((in[0] * 3 + in[1] + 2) >> 2);
    for (int i = 1; i < width - 1; ++i) {
        const int nearer = in[i] * 3;
        out[2 * i] = static_cast<std::uint8_t>((nearer + in[i - 1] + 1) >> 2);
        out[2 * i + 1] = static_cast<std::uint8_t>((nearer + in[i + 1] + 2) >> 2);
    }
    const int last = width - 1;
    out[2 * last] = static_cast<std::uint8_t>((in[last] * 3 + in[last - 1] + 1) >> 2);
    out[2 * last + 1] = in[last];
}

__attribute__((always_inline)) inline void H2V2(const std::uint8_t *nearer, const std::uint8_t *farther,
                                                int width, std::uint8_t *out)
{
    if (width <= 0) return;
    // Column sums of the vertical step: 3 * nearer + farther (at most 1020).
    auto sum = [&](int i) { return nearer[i] * 3 + farther[i]; };
    if (width == 1) {
        const int s = sum(0);
        out[0] = static_cast<std::uint8_t>((s * 4 + 8) >> 4);
        out[1] = static_cast<std::uint8_t>((s * 4 + 7) >> 4);
        return;
    }
    out[0] = static_cast<std::uint8_t>((sum(0) * 4 + 8) >> 4);
    out[1] = static_cast<std::uint8_t>((sum(0) * 3 + sum(1) + 7) >> 4);
    for (int i = 1; i < width - 1; ++i) {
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
    const int bias = lower ? 2 : 1;
    for (int i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>((nearer[i] * 3 + farther[i] + bias) >> 2);
}

} // namespace

void UpsampleRowReplicate(const std::uint8_t *in, int width, int factor, std::uint8_t *out)
{
    for (int i = 0; i < width; ++i)
        for (int k = 0; k < factor; ++k) *out++ = in[i];
}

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
__attribute__((target("avx2"))) void UpsampleRowH1V2Avx2(const std::uint8_t *nearer,
                                                         const std::uint8_t *farther, int width, bool lower,
                                                         std::uint8_t *out)
{
    H1V2(nearer, farther, width, lower, out);
}
__attribute__((target("avx2"))) void UpsampleRowH2V1Avx2(const std::uint8_t *in, int width, std::uint8_t *out)
{
    H2V1(in, width, out);
}
__attribute__((target("avx2"))) void UpsampleRowH2V2Avx2(const std::uint8_t *nearer,
                                                         const std::uint8_t *farther, int width,
                                                         std::uint8_t *out)
{
    H2V2(nearer, farther, width, out);
}
#else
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
