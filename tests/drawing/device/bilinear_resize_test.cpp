// The bilinear resize of four 8-bit channels against a plain double-precision reference.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "imaging/bilinear_resize.h"

namespace Zivi::Imaging {
namespace {

// Maps each output pixel centre back into the source as (x + 0.5) / factor - 0.5, clamps it to the
// edge pixels and blends the two nearest columns and rows. For example, doubling 2 pixels to 4
// puts output 0 at source 0 and output 1 at 0.25, a quarter of the way to pixel 1.
std::vector<std::uint8_t> Reference(const std::vector<std::uint8_t> &source, int sw, int sh, int dw, int dh)
{
    std::vector<std::uint8_t> out(std::size_t(dw) * dh * 4);
    const double fx = double(dw) / sw, fy = double(dh) / sh;
    for (int y = 0; y < dh; ++y) {
        const double py = std::clamp((y + 0.5) / fy - 0.5, 0.0, double(sh - 1));
        const int y0 = int(py), y1 = std::min(y0 + 1, sh - 1);
        const double wy = py - y0;
        for (int x = 0; x < dw; ++x) {
            const double px = std::clamp((x + 0.5) / fx - 0.5, 0.0, double(sw - 1));
            const int x0 = int(px), x1 = std::min(x0 + 1, sw - 1);
            const double wx = px - x0;
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int xx, int yy) { return double(source[(std::size_t(yy) * sw + xx) * 4 + c]); };
                const double v = (at(x0, y0) * (1 - wx) + at(x1, y0) * wx) * (1 - wy)
                                 + (at(x0, y1) * (1 - wx) + at(x1, y1) * wx) * wy;
                out[(std::size_t(y) * dw + x) * 4 + c] = static_cast<std::uint8_t>(std::lround(v));
            }
        }
    }
    return out;
}

struct Case { int sw, sh, dw, dh; };

TEST(BilinearResize, MatchesThePlainReferenceWithinOneStep)
{
    // The fixed seed makes the random pictures the same on every run.
    std::mt19937 random(7);
    // The cases cover shrinking, enlarging, a single pixel, single rows and columns, a strong
    // one-way reduction and an unchanged size.
    const Case cases[] = {{64, 48, 32, 24}, {37, 21, 100, 63}, {1920, 8, 173, 3}, {1, 1, 5, 4},
                          {1, 7, 9, 2},     {5, 1, 3, 6},      {16, 16, 16, 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        std::vector<std::uint8_t> source(std::size_t(c.sw) * c.sh * 4);
        for (auto &v : source) v = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> out(std::size_t(c.dw) * c.dh * 4);
        std::vector<std::uint8_t> work(BilinearResizeBufferSize(c.sw, c.sh, c.dw, c.dh));
        ASSERT_TRUE(BilinearResize8u4(source.data(), c.sw, c.sh, c.sw * 4, out.data(), c.dw, c.dh, c.dw * 4,
                                      double(c.dw) / c.sw, double(c.dh) / c.sh, work.data()));
        const auto expected = Reference(source, c.sw, c.sh, c.dw, c.dh);
        int worst = 0;
        for (std::size_t i = 0; i < out.size(); ++i) worst = std::max(worst, std::abs(int(out[i]) - int(expected[i])));
        // Each channel may differ from the reference by at most one step.
        EXPECT_LE(worst, 1);
    }
}

TEST(BilinearResize, NegativeStepsReadAndWriteRowsUpwards)
{
    const int w = 8, h = 6;
    std::vector<std::uint8_t> source(w * h * 4);
    // Each row is a flat grey of y × 40, so a swapped or misplaced row shows up in the comparison.
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 4; ++i) source[y * w * 4 + i] = static_cast<std::uint8_t>(y * 40);
    std::vector<std::uint8_t> down(w * h * 4), up(w * h * 4);
    std::vector<std::uint8_t> work(BilinearResizeBufferSize(w, h, w, h));
    ASSERT_TRUE(BilinearResize8u4(source.data(), w, h, w * 4, down.data(), w, h, w * 4, 1, 1, work.data()));
    // Reading from the last row upwards, writing from the last row upwards: the same picture.
    ASSERT_TRUE(BilinearResize8u4(source.data() + (h - 1) * w * 4, w, h, -w * 4, up.data() + (h - 1) * w * 4, w,
                                  h, -w * 4, 1, 1, work.data()));
    // At a factor of 1 the output must equal the input exactly in both directions.
    EXPECT_EQ(down, source);
    EXPECT_EQ(up, source);
}

TEST(BilinearResize, RefusesEmptySizesAndFactors)
{
    std::uint8_t pixel[4] {}, out[4] {}, work[256] {};
    // A zero width, a zero factor and a missing work buffer must each be refused.
    EXPECT_FALSE(BilinearResize8u4(pixel, 0, 1, 4, out, 1, 1, 4, 1, 1, work));
    EXPECT_FALSE(BilinearResize8u4(pixel, 1, 1, 4, out, 1, 1, 4, 0, 1, work));
    EXPECT_FALSE(BilinearResize8u4(pixel, 1, 1, 4, out, 1, 1, 4, 1, 1, nullptr));
    // An empty source needs no work buffer.
    EXPECT_EQ(BilinearResizeBufferSize(0, 1, 1, 1), 0u);
}

} // namespace
} // namespace Zivi::Imaging
