// Decoded pixels against the reference decoder (identical samples), for every sampling mode, odd and even sizes,
// restart intervals and qualities, with both the portable and the processor's primitives.
#include <gtest/gtest.h>

#include <sstream>

#include "decode_helpers.h"
#include "imaging/instruction_tier.h"
#include "test_jpeg_images.h"

namespace {

using namespace MjpgTest;

struct Case {
    int width;
    int height;
    Sampling sampling;
    int quality;
    int restartInterval;
};

// Builds a case name such as {129, 77, S420, 85, 3} giving "129x77_420_q85_ri3". It indexes names
// by the Sampling value, so it assumes the enum runs 444, 422, 420, grey, rgb from zero.
std::string Name(const Case &c)
{
    static const char *names[] = {"444", "422", "420", "grey", "rgb"};
    std::ostringstream out;
    out << c.width << "x" << c.height << "_" << names[int(c.sampling)] << "_q" << c.quality << "_ri"
        << c.restartInterval;
    return out.str();
}

void PrintTo(const Case &c, std::ostream *out)
{
    *out << Name(c);
}

class MatchesReference : public testing::TestWithParam<std::tuple<Case, Tier>> {};

TEST_P(MatchesReference, PixelsEqualReference)
{
    const auto [c, tier] = GetParam();
    EncodeOptions options;
    options.width = c.width;
    options.height = c.height;
    options.sampling = c.sampling;
    options.quality = c.quality;
    options.restartInterval = c.restartInterval;
    const auto jpeg = EncodeJpeg(options);

    int width = 0, height = 0;
    const auto reference = ReferenceDecodeBgr(jpeg, width, height);
    // The output buffer is sized from the reference decode, so it is exactly what the picture
    // needs.
    const auto ours = DecodeOurs(jpeg, reference.size(), 1, tier);
    ASSERT_EQ(ours.result, 0) << Zivi::JpegErrorText(ours.error);
    EXPECT_EQ(ours.width, c.width);
    EXPECT_EQ(ours.height, c.height);
    // A portable run must report the portable tier. A native run must report AVX2 only where the
    // processor has it; elsewhere the tier is not checked.
    if (tier == Tier::Portable) {
        EXPECT_EQ(ours.tierUsed, Zivi::Imaging::InstructionTier::Portable);
    } else if (Zivi::Imaging::ProcessorHasAvx2()) {
        EXPECT_EQ(ours.tierUsed, Zivi::Imaging::InstructionTier::Avx2);
    }

    // The same integer transform, triangle upsampling and fixed-point colour equations as the
    // reference: the samples must be identical, not merely close.
    std::size_t differing = 0, firstAt = 0;
    // Counts every differing byte; differing++ == 0 holds only at the first difference, whose
    // offset is kept.
    for (std::size_t i = 0; i < reference.size(); ++i) {
        if (ours.pixels[i] != reference[i] && differing++ == 0) firstAt = i;
    }
    // A byte offset becomes a pixel by dividing by 3 and then by the width. For example, offset 30
    // in a 10-wide picture is pixel 10, so x 0, y 1.
    EXPECT_EQ(differing, 0u) << "first at x " << (firstAt / 3) % std::size_t(width) << ", y "
                             << firstAt / 3 / std::size_t(width) << ": " << int(ours.pixels[firstAt]) << " vs "
                             << int(reference[firstAt]);
}

// Sizes include 1 x 1 and odd widths and heights that leave partial MCUs, alongside restart
// intervals from 1 to 5 and qualities from 50 to 100.
const Case kCases[] = {
    {64, 48, Sampling::S420, 90, 0},  {1, 1, Sampling::S420, 75, 0},    {17, 9, Sampling::S420, 50, 0},
    {33, 31, Sampling::S420, 100, 0}, {129, 77, Sampling::S420, 85, 3}, {640, 480, Sampling::S420, 60, 0},
    {1920, 1080, Sampling::S420, 80, 0},
    {64, 48, Sampling::S422, 90, 0},  {15, 17, Sampling::S422, 50, 1},  {101, 63, Sampling::S422, 100, 5},
    {64, 48, Sampling::S444, 90, 0},  {7, 13, Sampling::S444, 70, 2},   {99, 45, Sampling::S444, 100, 0},
    {64, 48, Sampling::Grey, 90, 0},  {23, 41, Sampling::Grey, 55, 4},  {3, 2, Sampling::Grey, 100, 0},
    {50, 38, Sampling::Rgb, 95, 0},   {320, 240, Sampling::S420, 95, 1},
};

// Combine runs every case once per tier, and the test name joins the case name and the tier name.
INSTANTIATE_TEST_SUITE_P(Pictures, MatchesReference,
                         testing::Combine(testing::ValuesIn(kCases), testing::Values(Tier::Portable, Tier::Native)),
                         [](const auto &testInfo) {
                             return Name(std::get<0>(testInfo.param)) + "_" + TierName(std::get<1>(testInfo.param));
                         });

// At 4:2:0 an MCU is 16 x 16. 1920 / 16 = 120 per row, and 1080 / 16 = 67.5 rounds up to 68 per
// column, padding the height to 68 * 16 = 1088. 6220800 is 1920 * 1080 * 3 bytes of BGR.
TEST(MatchesReference, FullHd420HasTheDescribedMcuGrid)
{
    EncodeOptions options;
    options.width = 1920;
    options.height = 1080;
    const auto jpeg = EncodeJpeg(options);
    Zivi::JpegDecoderContext context{};
    const auto ours = DecodeOurs(jpeg, 6220800, 1, Tier::Native, context);
    ASSERT_EQ(ours.result, 0);
    EXPECT_EQ(context.mcuWidth, 16);
    EXPECT_EQ(context.mcuHeight, 16);
    EXPECT_EQ(context.mcusPerRow, 120);
    EXPECT_EQ(context.mcusPerColumn, 68);
    EXPECT_EQ(context.paddedHeight, 1088);
}

// One context decodes a large, a small and a middle frame with three samplings in turn. Each must
// still match the reference, so nothing sized for an earlier frame may carry over.
TEST(MatchesReference, ContextReusedForFramesOfDifferentSizes)
{
    Zivi::JpegDecoderContext context{};
    for (const auto &[w, h, sampling] : {std::tuple{640, 480, Sampling::S420}, std::tuple{31, 9, Sampling::S444},
                                         std::tuple{200, 150, Sampling::S422}}) {
        EncodeOptions options;
        options.width = w;
        options.height = h;
        options.sampling = sampling;
        const auto jpeg = EncodeJpeg(options);
        int width = 0, height = 0;
        const auto reference = ReferenceDecodeBgr(jpeg, width, height);
        const auto ours = DecodeOurs(jpeg, reference.size(), 1, Tier::Native, context);
        ASSERT_EQ(ours.result, 0);
        EXPECT_EQ(ours.pixels, reference) << w << "x" << h;
    }
}

} // namespace
