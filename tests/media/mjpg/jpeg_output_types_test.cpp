// Output types 2 (planar 4:2:0) and 4 (packed Y0 Cb Y1 Cr): the luma is the reference's luma
// exactly, and a flat colour keeps its exact chroma in every sample.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "decode_helpers.h"
#include "test_jpeg_images.h"

namespace {

using namespace MjpgTest;

// A picture size and the decoder output type to request.
struct TypeCase {
    int width;
    int height;
    int outputType;
};

// "64x48_type2"
std::string Name(const TypeCase &c)
{
    return std::to_string(c.width) + "x" + std::to_string(c.height) + "_type" + std::to_string(c.outputType);
}

void PrintTo(const TypeCase &c, std::ostream *out)
{
    *out << Name(c);
}

class OutputTypes : public testing::TestWithParam<TypeCase> {};

// Pulls the luma out of either layout. Type 2 starts with a full width * height luma plane. Type 4
// packs each pair of pixels into 4 bytes Y0 Cb Y1 Cr, with rows of chromaWidth * 4 bytes. For
// example, x 5 reads byte 2 * 4 + 1 * 2 = 10 of its row, and a width of 31 gives 16 groups, or 64
// bytes a row.
std::vector<std::uint8_t> LumaOf(const OurDecode &ours, int outputType, int width, int height)
{
    std::vector<std::uint8_t> luma(std::size_t(width) * height);
    const int chromaWidth = (width + 1) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            luma[std::size_t(y) * width + x] = outputType == 2
                ? ours.pixels[std::size_t(y) * width + x]
                : ours.pixels[std::size_t(y) * chromaWidth * 4 + (x / 2) * 4 + (x % 2) * 2];
        }
    }
    return luma;
}

TEST_P(OutputTypes, LumaMatchesReference)
{
    const TypeCase c = GetParam();
    EncodeOptions options;
    options.width = c.width;
    options.height = c.height;
    const auto jpeg = EncodeJpeg(options);
    // JpegOutputSize gives the exact buffer size for the type, so the size check passes.
    const auto ours = DecodeOurs(jpeg, Zivi::JpegOutputSize(c.width, c.height, c.outputType), c.outputType);
    ASSERT_EQ(ours.result, 0) << Zivi::JpegErrorText(ours.error);
    EXPECT_EQ(LumaOf(ours, c.outputType, c.width, c.height), ReferenceDecodeLuma(jpeg, c.width, c.height));
}

// A flat colour at quality 100, so every chroma sample should come out the same.
TEST_P(OutputTypes, FlatColourKeepsItsChroma)
{
    const TypeCase c = GetParam();
    EncodeOptions options;
    options.width = c.width;
    options.height = c.height;
    options.quality = 100;
    std::vector<std::uint8_t> rgb(std::size_t(c.width) * c.height * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = 40;
        rgb[i + 2] = 90;
    }
    const auto jpeg = EncodeJpeg(options, rgb);
    const auto ours = DecodeOurs(jpeg, Zivi::JpegOutputSize(c.width, c.height, c.outputType), c.outputType);
    ASSERT_EQ(ours.result, 0);
    // Chroma dimensions round up, so 33 x 17 has 17 x 9 chroma samples.
    const int chromaWidth = (c.width + 1) / 2, chromaHeight = (c.height + 1) / 2;
    std::vector<std::uint8_t> cb, cr;
    if (c.outputType == 2) {
        const std::size_t plane = std::size_t(chromaWidth) * chromaHeight;
        // In type 2 the Cb plane follows the luma directly, and the Cr plane follows Cb.
        const auto *first = ours.pixels.data() + std::size_t(c.width) * c.height;
        cb.assign(first, first + plane);
        cr.assign(first + plane, first + 2 * plane);
    } else {
        // In type 4 every 4-byte group holds one Cb at +1 and one Cr at +3.
        for (std::size_t i = 0; i < ours.pixels.size(); i += 4) {
            cb.push_back(ours.pixels[i + 1]);
            cr.push_back(ours.pixels[i + 3]);
        }
    }
    // JFIF YCbCr of (200, 40, 90): Cb = 128 - 0.16874 R - 0.33126 G + 0.5 B, Cr = 128 + 0.5 R - ...
    const double expectedCb = 128 - 0.168736 * 200 - 0.331264 * 40 + 0.5 * 90;
    // Worked out: Cb is about 126.00 and Cr about 203.93. The tolerance of 1.5 allows for the
    // decoder's fixed-point rounding.
    const double expectedCr = 128 + 0.5 * 200 - 0.418688 * 40 - 0.081312 * 90;
    for (auto value : cb) ASSERT_NEAR(value, expectedCb, 1.5);
    for (auto value : cr) ASSERT_NEAR(value, expectedCr, 1.5);
    // Beyond being close, every sample must equal the first, so the flat colour stays flat.
    EXPECT_TRUE(std::all_of(cb.begin(), cb.end(), [&](auto v) { return v == cb[0]; }));
    EXPECT_TRUE(std::all_of(cr.begin(), cr.end(), [&](auto v) { return v == cr[0]; }));
}

INSTANTIATE_TEST_SUITE_P(Decoder, OutputTypes,
                         testing::Values(TypeCase{64, 48, 2}, TypeCase{33, 17, 2}, TypeCase{64, 48, 4},
                                         TypeCase{31, 9, 4}),
                         [](const auto &testInfo) { return Name(testInfo.param); });

TEST(OutputTypesSize, EvenSizesMatchTheUsualFormulas)
{
    // For example, 1920 x 1080 gives 6220800 bytes for BGR, 3110400 for planar 4:2:0 and 4147200
    // for packed.
    EXPECT_EQ(Zivi::JpegOutputSize(1920, 1080, 1), 1920u * 1080 * 3);
    EXPECT_EQ(Zivi::JpegOutputSize(1920, 1080, 2), 1920u * 1080 * 3 / 2);
    EXPECT_EQ(Zivi::JpegOutputSize(1920, 1080, 4), 1920u * 1080 * 2);
    EXPECT_EQ(Zivi::JpegOutputSize(1920, 1080, 7), 1920u * 1080 * 3); // any other type is BGR
}

} // namespace
