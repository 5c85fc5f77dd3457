// Frames with every kind of sampling-factor layout an encoder may write, not only the three
// usual sets: the same samples as the reference decoder at ordinary, odd and tiny sizes, with
// and without restart intervals, and with the Huffman tables left out of the frame.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "decode_helpers.h"
#include "imaging/instruction_tier.h"
#include "test_jpeg_images.h"

namespace {

using namespace MjpgTest;

struct Layout {
    const char *name;
    Sampling sampling; // S444 (three components) or Grey
    std::array<std::array<int, 2>, 3> factors;
};

const Layout kLayouts[] = {
    // Luma and chroma as two encoders write the same 4:2:2 and 4:2:0.
    { "y2x1_c1x1", Sampling::S444, { { { 2, 1 }, { 1, 1 }, { 1, 1 } } } },
    { "y2x2_c1x2", Sampling::S444, { { { 2, 2 }, { 1, 2 }, { 1, 2 } } } },
    { "y2x2_c1x1", Sampling::S444, { { { 2, 2 }, { 1, 1 }, { 1, 1 } } } },
    { "all1x2", Sampling::S444, { { { 1, 2 }, { 1, 2 }, { 1, 2 } } } },
    { "all2x1", Sampling::S444, { { { 2, 1 }, { 2, 1 }, { 2, 1 } } } },
    { "y4x1_c1x1", Sampling::S444, { { { 4, 1 }, { 1, 1 }, { 1, 1 } } } },
    { "y1x1_c1x1", Sampling::S444, { { { 1, 1 }, { 1, 1 }, { 1, 1 } } } },
    // Vertical halving (4:4:0) and its triangle filter, also as a 2 x 2 over 2 x 1 ratio.
    { "y1x2_c1x1", Sampling::S444, { { { 1, 2 }, { 1, 1 }, { 1, 1 } } } },
    { "y2x2_c2x1", Sampling::S444, { { { 2, 2 }, { 2, 1 }, { 2, 1 } } } },
    // Horizontal halving as a ratio of larger factors, and replication by three and four.
    { "y4x1_c2x1", Sampling::S444, { { { 4, 1 }, { 2, 1 }, { 2, 1 } } } },
    { "y4x2_c1x1", Sampling::S444, { { { 4, 2 }, { 1, 1 }, { 1, 1 } } } },
    { "y3x1_c1x1", Sampling::S444, { { { 3, 1 }, { 1, 1 }, { 1, 1 } } } },
    { "y1x4_c1x2", Sampling::S444, { { { 1, 4 }, { 1, 2 }, { 1, 2 } } } },
    // Chroma sampled more finely than luma, and the two chroma components differing.
    { "y1x1_c2x2", Sampling::S444, { { { 1, 1 }, { 2, 2 }, { 2, 2 } } } },
    { "y2x2_cb2x1_cr1x1", Sampling::S444, { { { 2, 2 }, { 2, 1 }, { 1, 1 } } } },
    // A lone component decodes at full size whatever its factors.
    { "grey1x2", Sampling::Grey, { { { 1, 2 }, { 0, 0 }, { 0, 0 } } } },
    { "grey2x2", Sampling::Grey, { { { 2, 2 }, { 0, 0 }, { 0, 0 } } } },
    { "grey4x3", Sampling::Grey, { { { 4, 3 }, { 0, 0 }, { 0, 0 } } } },
};

void PrintTo(const Layout &layout, std::ostream *out)
{
    *out << layout.name;
}

struct Size {
    int width;
    int height;
};

// Every size up to 4 x 4, where the chroma planes are too narrow or short to smooth, then
// even sizes and odd sizes that leave partial MCUs both ways.
std::vector<Size> Sizes()
{
    std::vector<Size> sizes;
    for (int h = 1; h <= 4; ++h)
        for (int w = 1; w <= 4; ++w)
            sizes.push_back({ w, h });
    for (const Size size :
        { Size { 64, 48 }, Size { 96, 32 }, Size { 37, 23 }, Size { 5, 67 }, Size { 71, 6 } })
        sizes.push_back(size);
    return sizes;
}

class SamplingLayouts : public testing::TestWithParam<std::tuple<Layout, Tier>> { };

TEST_P(SamplingLayouts, PixelsEqualReference)
{
    const auto [layout, tier] = GetParam();
    // One context for every frame of the layout, the way a player decodes a stream, loaded
    // with the standard tables for the frames that carry none.
    const auto context = Zivi::CreateJpegDecoderContextWithDefaultTables();
    for (const Size size : Sizes()) {
        for (const int restartInterval : { 0, 1, 3 }) {
            for (const bool withoutTables : { false, true }) {
                std::ostringstream trace;
                trace << size.width << "x" << size.height << " restart " << restartInterval
                      << (withoutTables ? " without tables" : "");
                SCOPED_TRACE(trace.str());
                EncodeOptions options;
                options.width = size.width;
                options.height = size.height;
                options.sampling = layout.sampling;
                options.factors = layout.factors;
                options.quality = 80 + restartInterval * 5;
                options.restartInterval = restartInterval;
                auto jpeg = EncodeJpeg(options);
                if (withoutTables) {
                    jpeg = RemoveSegments(jpeg, 0xC4);
                    ASSERT_LT(FindMarker(jpeg, 0xC4), 0);
                }

                int width = 0, height = 0;
                const auto reference = ReferenceDecodeBgr(jpeg, width, height);
                const auto ours = DecodeOurs(jpeg, reference.size(), 1, tier, *context);
                ASSERT_EQ(ours.result, 0) << Zivi::JpegErrorText(ours.error);
                ASSERT_EQ(ours.width, size.width);
                ASSERT_EQ(ours.height, size.height);
                std::size_t differing = 0, firstAt = 0;
                for (std::size_t i = 0; i < reference.size(); ++i)
                    if (ours.pixels[i] != reference[i] && differing++ == 0) firstAt = i;
                ASSERT_EQ(differing, 0u)
                    << "first at x " << (firstAt / 3) % std::size_t(width) << ", y "
                    << firstAt / 3 / std::size_t(width) << ", channel " << firstAt % 3 << ": "
                    << int(ours.pixels[firstAt]) << " vs " << int(reference[firstAt]);
            }
        }
    }
    if (tier == Tier::Portable) {
        EXPECT_EQ(context->primitives->tier, Zivi::Imaging::InstructionTier::Portable);
    } else if (Zivi::Imaging::ProcessorHasAvx2()) {
        EXPECT_EQ(context->primitives->tier, Zivi::Imaging::InstructionTier::Avx2);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SamplingLayouts,
    testing::Combine(testing::ValuesIn(kLayouts), testing::Values(Tier::Portable, Tier::Native)),
    [](const auto &testInfo) {
        return std::string(std::get<0>(testInfo.param).name) + "_"
            + TierName(std::get<1>(testInfo.param));
    });

TEST(SamplingLayoutGeometry, McuCoversTheLargestFactorsAndALoneComponentOneBlock)
{
    struct Expected {
        Layout layout;
        int mcuWidth;
        int mcuHeight;
    };
    const Expected cases[] = {
        { kLayouts[1], 16, 16 }, // 2x2 over 1x2
        { kLayouts[3], 8, 16 }, // all 1x2
        { kLayouts[5], 32, 8 }, // 4x1 over 1x1
        { kLayouts[15], 8, 8 }, // grey 1x2
    };
    for (const auto &[layout, mcuWidth, mcuHeight] : cases) {
        EncodeOptions options;
        options.width = 50;
        options.height = 30;
        options.sampling = layout.sampling;
        options.factors = layout.factors;
        Zivi::JpegDecoderContext context {};
        const auto ours = DecodeOurs(EncodeJpeg(options), 50 * 30 * 3, 1, Tier::Native, context);
        ASSERT_EQ(ours.result, 0) << layout.name;
        EXPECT_EQ(context.mcuWidth, mcuWidth) << layout.name;
        EXPECT_EQ(context.mcuHeight, mcuHeight) << layout.name;
        EXPECT_EQ(context.mcusPerRow, (50 + mcuWidth - 1) / mcuWidth) << layout.name;
        EXPECT_EQ(context.mcusPerColumn, (30 + mcuHeight - 1) / mcuHeight) << layout.name;
    }
}

// Two layouts that sample every plane alike (only the MCU order differs) decode the same
// picture to the same bytes in every output type.
TEST(SamplingLayoutEquivalents, SamePlanesGiveTheSameBytesInEveryOutputType)
{
    struct Pair {
        Layout usual;
        Layout other;
    };
    const Pair pairs[] = {
        {kLayouts[0], kLayouts[1]}, // 4:2:2 as 2x1/1x1 and as 2x2/1x2
        {kLayouts[6], kLayouts[3]}, // 4:4:4 as 1x1 and as 1x2 throughout
        {kLayouts[6], kLayouts[4]}, // and as 2x1 throughout
        {{"grey1x1", Sampling::Grey, {{{1, 1}, {0, 0}, {0, 0}}}}, kLayouts[15]},
    };
    for (const auto &[usual, other] : pairs) {
        for (const Size size : {Size{64, 48}, Size{37, 23}, Size{3, 2}}) {
            for (const int outputType : {1, 2, 4}) {
                SCOPED_TRACE(std::string(other.name) + " " + std::to_string(size.width) + "x"
                             + std::to_string(size.height) + " type " + std::to_string(outputType));
                const auto decode = [&](const Layout &layout) {
                    EncodeOptions options;
                    options.width = size.width;
                    options.height = size.height;
                    options.sampling = layout.sampling;
                    options.factors = layout.factors;
                    return DecodeOurs(EncodeJpeg(options),
                                      Zivi::JpegOutputSize(size.width, size.height, outputType), outputType);
                };
                const auto expected = decode(usual), ours = decode(other);
                ASSERT_EQ(expected.result, 0) << Zivi::JpegErrorText(expected.error);
                ASSERT_EQ(ours.result, 0) << Zivi::JpegErrorText(ours.error);
                EXPECT_EQ(ours.pixels, expected.pixels);
            }
        }
    }
}

} // namespace
