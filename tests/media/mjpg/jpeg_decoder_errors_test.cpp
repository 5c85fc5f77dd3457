// Error codes of the decoder: each malformed or unsupported stream fails with its own code,
// and no input makes it read or write outside its buffers.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "decode_helpers.h"
#include "test_jpeg_images.h"

namespace {

using namespace MjpgTest;
using Bytes = std::vector<std::uint8_t>;

// A 48 x 32 picture, 4:2:0 unless told otherwise, with restart markers only when restartInterval
// is non-zero. At 4:2:0 that is exactly 3 x 2 MCUs of 16 x 16.
Bytes BaseJpeg(int restartInterval = 0, Sampling sampling = Sampling::S420)
{
    EncodeOptions options;
    options.width = 48;
    options.height = 32;
    options.sampling = sampling;
    options.restartInterval = restartInterval;
    return EncodeJpeg(options);
}

// BGR output bytes, three per pixel: 48 x 32 gives 4608.
std::size_t Bgr(int w, int h) { return std::size_t(w) * std::size_t(h) * 3; }

// Offset of the marker's 0xFF byte. A missing marker records a failure and yields 0, so later
// edits land inside the buffer instead of before it.
std::size_t At(const Bytes &jpeg, int marker)
{
    const long at = FindMarker(jpeg, marker);
    EXPECT_GE(at, 0) << "marker " << std::hex << marker;
    return std::size_t(std::max(at, 0L));
}

// The inserted segment sits just before the start-of-scan marker, so the decoder meets it as
// another table segment before the scan data.
Bytes InsertBeforeScan(Bytes jpeg, const Bytes &segment)
{
    const std::size_t sos = At(jpeg, 0xDA);
    jpeg.insert(jpeg.begin() + long(sos), segment.begin(), segment.end());
    return jpeg;
}

struct BadStream {
    const char *name;
    std::function<Bytes()> make;
    int expected;
};

// Offsets in the edits count from a marker's 0xFF. In SOF0 (0xC0), +2 and +3 are the length, +4
// the precision, +5..+6 the height, +7..+8 the width, +9 the component count, +11 the first
// component's sampling byte and +14 the second's. In SOS (0xDA), +4 is the component count, +5 the
// first component id and +6 its table selectors. In DQT (0xDB), +4 holds precision and table id.
const BadStream kBadStreams[] = {
    {"TwelveBitPrecision", [] { auto j = BaseJpeg(); j[At(j, 0xC0) + 4] = 12; return j; }, Zivi::kJpegNotSupported},
    {"NoHuffmanTables", [] { return RemoveSegments(BaseJpeg(), 0xC4); }, Zivi::kJpegBadHuffmanTable},
    {"HuffmanCountsAddUpTo300",
     [] {
         // DC table 0, followed by sixteen code-length counts. Their total of 300 symbols is more
         // than the 256 a byte-valued table can hold.
         Bytes segment = {0xFF, 0xC4, 0, 0, 0x00};
         for (int i = 0; i < 15; ++i) segment.push_back(19);
         segment.push_back(15); // 15 * 19 + 15 = 300
         segment.resize(segment.size() + 300, 0);
         // The length field counts its own two bytes but not the marker. The two bytes after the
         // marker are then overwritten with it, big-endian.
         const std::size_t length = segment.size() - 2;
         segment[2] = std::uint8_t(length >> 8);
         segment[3] = std::uint8_t(length);
         return InsertBeforeScan(BaseJpeg(), segment);
     },
     Zivi::kJpegBadHuffmanTable},
    {"HuffmanCountsBeyondSegment",
     [] {
         // The counts claim 10 codes of length 3, but the declared length 23 leaves room for only
         // 4 symbol bytes.
         Bytes segment = {0xFF, 0xC4, 0, 2 + 17 + 4, 0x00, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
         return InsertBeforeScan(BaseJpeg(), segment);
     },
     Zivi::kJpegBadHuffmanTable},
    {"HuffmanCodesOverflowTheirLength",
     [] {
         // Three codes of length 1 are claimed where only two one-bit codes exist.
         Bytes segment = {0xFF, 0xC4, 0, 2 + 17 + 3, 0x00, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
         return InsertBeforeScan(BaseJpeg(), segment);
     },
     Zivi::kJpegBadHuffmanTable},
    {"HuffmanSegmentLengthNotExact",
     [] {
         // One symbol is counted, so the table needs 2 + 17 + 1 = 20 bytes, but the length claims
         // 23. The three trailing 9s are left over.
         Bytes segment = {0xFF, 0xC4, 0, 2 + 17 + 1 + 3, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 9, 9, 9};
         return InsertBeforeScan(BaseJpeg(), segment);
     },
     Zivi::kJpegBadSegmentLength},
    {"ScanNamesUnknownComponent", [] { auto j = BaseJpeg(); j[At(j, 0xDA) + 5] = 99; return j; },
     Zivi::kJpegBadComponentId},
    {"ScanNamesUndefinedHuffmanTable", [] { auto j = BaseJpeg(); j[At(j, 0xDA) + 6] = 0x33; return j; },
     Zivi::kJpegBadHuffmanTable},
    {"ScanWithoutAllComponents",
     [] {
         auto j = BaseJpeg();
         const std::size_t sos = At(j, 0xDA);
         j[sos + 4] = 2; // two components named, the third pair left as padding
         return j;
     },
     Zivi::kJpegNotSupported},
    {"QuantTableIdentifierFour", [] { auto j = BaseJpeg(); j[At(j, 0xDB) + 4] = 0x04; return j; },
     Zivi::kJpegBadQuantSegment},
    {"QuantSegmentTooShort", [] { auto j = BaseJpeg(); j[At(j, 0xDB) + 3] -= 1; return j; },
     Zivi::kJpegBadSegmentLength},
    {"FrameWithFiveComponents", [] { auto j = BaseJpeg(); j[At(j, 0xC0) + 9] = 5; return j; },
     Zivi::kJpegBadFrameSegment},
    {"FrameLengthWrong", [] { auto j = BaseJpeg(); j[At(j, 0xC0) + 3] += 3; return j; }, Zivi::kJpegBadSegmentLength},
    {"FrameSamplingFactorZero", [] { auto j = BaseJpeg(); j[At(j, 0xC0) + 11] = 0x20; return j; },
     Zivi::kJpegBadFrameSegment},
    {"FrameWidthZero",
     [] {
         // Width 0 in both bytes at +7 and +8.
         auto j = BaseJpeg();
         j[At(j, 0xC0) + 7] = 0;
         j[At(j, 0xC0) + 8] = 0;
         return j;
     },
     Zivi::kJpegBadFrameSegment},
    {"McuOfMoreThanTenBlocks", [] { auto j = BaseJpeg(); j[At(j, 0xC0) + 11] = 0x44; return j; },
     Zivi::kJpegBadSamplingFactors},
    {"ChromaFactorsNotDividingLuma",
     [] {
         // Luma gets horizontal factor 3 and chroma factor 2. Since 3 is not a multiple of 2, the
         // chroma cannot be upsampled by a whole factor.
         auto j = BaseJpeg();
         j[At(j, 0xC0) + 11] = 0x31;
         j[At(j, 0xC0) + 14] = 0x21;
         return j;
     },
     Zivi::kJpegNotSupported},
    {"RestartIntervalLengthWrong",
     [] { return InsertBeforeScan(BaseJpeg(), {0xFF, 0xDD, 0x00, 0x05, 0x00, 0x01, 0x00}); },
     Zivi::kJpegBadSegmentLength},
    {"RestartMarkerOutOfOrder",
     [] {
         // With an interval of 1 a restart marker follows every MCU. The first RST0 after the scan
         // header becomes RST3, out of sequence.
         auto j = BaseJpeg(1);
         for (std::size_t i = At(j, 0xDA); i + 1 < j.size(); ++i) {
             if (j[i] == 0xFF && j[i + 1] == 0xD0) {
                 j[i + 1] = 0xD3;
                 break;
             }
         }
         return j;
     },
     Zivi::kJpegWrongRestartMarker},
    {"ProgressiveScans",
     [] {
         // Uses the EncodeOptions defaults, which the test sizes as 64 x 48.
         EncodeOptions options;
         options.progressive = true;
         return EncodeJpeg(options);
     },
     Zivi::kJpegNotSupported},
    {"NoEndOfImage", [] { auto j = BaseJpeg(); j.resize(j.size() - 2); return j; }, Zivi::kJpegBufferTooSmall},
    {"EndOfImageBeforeAnyScan", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xD9}; }, Zivi::kJpegBadFrameSegment},
};

void PrintTo(const BadStream &stream, std::ostream *out)
{
    *out << stream.name;
}

class BadStreams : public testing::TestWithParam<BadStream> {};

TEST_P(BadStreams, FailWithTheirCode)
{
    // Each case builds its stream anew, so one case's edits never reach another.
    const Bytes jpeg = GetParam().make();
    // Sized for the picture the stream carries, so that the size check passes.
    const bool progressive = FindMarker(jpeg, 0xC2) >= 0;
    // A progressive stream is recognised by its SOF2 marker (0xC2).
    const auto ours = DecodeOurs(jpeg, progressive ? Bgr(64, 48) : Bgr(48, 32));
    EXPECT_EQ(ours.result, 1);
    // Comparing texts instead of codes makes a mismatch print readable names on both sides.
    EXPECT_STREQ(Zivi::JpegErrorText(ours.error), Zivi::JpegErrorText(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Decoder, BadStreams, testing::ValuesIn(kBadStreams),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

// The size check runs after the frame header is read, so width and height still come back, letting
// a caller size the buffer and retry.
TEST(DecoderErrors, OutputOneByteShortFailsButReportsTheSize)
{
    const Bytes jpeg = BaseJpeg();
    const auto ours = DecodeOurs(jpeg, Bgr(48, 32) - 1);
    EXPECT_EQ(ours.result, 1);
    EXPECT_EQ(ours.error, Zivi::kJpegBufferTooSmall);
    EXPECT_EQ(ours.width, 48);
    EXPECT_EQ(ours.height, 32);
    // Nothing was decoded into the buffer.
    EXPECT_TRUE(std::all_of(ours.pixels.begin(), ours.pixels.end(), [](auto b) { return b == 0xCD; }));
}

// Four 0xFF bytes make both height and width 65535. That would need 65535 * 65535 * 3 bytes, about
// 12.9 GB against the 4608 supplied, so it fails as too small before any scan is read.
TEST(DecoderErrors, HugeDeclaredSizeIsRefusedBeforeDecoding)
{
    Bytes jpeg = BaseJpeg();
    const std::size_t sof = At(jpeg, 0xC0);
    for (int i = 5; i <= 8; ++i) jpeg[sof + i] = 0xFF;
    const auto ours = DecodeOurs(jpeg, Bgr(48, 32));
    EXPECT_EQ(ours.result, 1);
    EXPECT_EQ(ours.error, Zivi::kJpegBufferTooSmall);
    EXPECT_EQ(ours.width, 65535);
    EXPECT_EQ(ours.height, 65535);
}

// Cuts at 1, 8, 15 and so on while below size - 1, so the longest cut drops at least two bytes.
// Restart interval 2 puts some cuts around restart markers.
TEST(DecoderErrors, EveryTruncationFails)
{
    const Bytes jpeg = BaseJpeg(2);
    for (std::size_t length = 1; length < jpeg.size() - 1; length += 7) {
        const Bytes cut(jpeg.begin(), jpeg.begin() + long(length));
        const auto ours = DecodeOurs(cut, Bgr(48, 32));
        EXPECT_EQ(ours.result, 1) << "cut at " << length;
    }
}

// Each of the first three calls has exactly one bad argument: no context, zero length, or no
// output. The last call, with all arguments valid, succeeds, tying each failure to its one bad
// argument.
TEST(DecoderErrors, MissingArgumentsFail)
{
    const Bytes jpeg = BaseJpeg();
    std::vector<std::uint8_t> out(Bgr(48, 32));
    int w = 0, h = 0;
    EXPECT_EQ(Zivi::DecodeJpegFrame(jpeg.data(), std::ptrdiff_t(jpeg.size()), out.data(), out.size(), &w, &h, 1, nullptr), 1);
    Zivi::JpegDecoderContext context{};
    EXPECT_EQ(Zivi::DecodeJpegFrame(jpeg.data(), 0, out.data(), out.size(), &w, &h, 1, &context), 1);
    EXPECT_EQ(Zivi::DecodeJpegFrame(jpeg.data(), std::ptrdiff_t(jpeg.size()), nullptr, out.size(), &w, &h, 1, &context), 1);
    EXPECT_EQ(Zivi::DecodeJpegFrame(jpeg.data(), std::ptrdiff_t(jpeg.size()), out.data(), out.size(), &w, &h, 1, &context), 0);
}

// The stream with its DHT segments removed fails on a plain context. On a context created with
// default tables it must decode to the same pixels as the reference decode of the full stream.
TEST(DecoderErrors, FrameWithoutTablesDecodesWithTheStandardTables)
{
    const Bytes jpeg = BaseJpeg();
    int width = 0, height = 0;
    const auto reference = ReferenceDecodeBgr(jpeg, width, height);
    const Bytes stripped = RemoveSegments(jpeg, 0xC4);
    ASSERT_EQ(DecodeOurs(stripped, reference.size()).result, 1); // a plain context has no tables

    auto context = Zivi::CreateJpegDecoderContextWithDefaultTables();
    for (int frame = 0; frame < 2; ++frame) { // the tables stay for the next frame
        const auto ours = DecodeOurs(stripped, reference.size(), 1, Tier::Native, *context);
        ASSERT_EQ(ours.result, 0) << Zivi::JpegErrorText(ours.error);
        EXPECT_EQ(ours.pixels, reference);
    }
}

// Codes 0 to -12 each have their own text. Anything outside, such as -13 or 1, falls to "unknown
// code".
TEST(DecoderErrors, TextsOfTheCodes)
{
    const std::pair<int, const char *> texts[] = {
        {0, "no error"},           {-1, "not supported"},          {-2, "internal error"},
        {-3, "buffer too small"},  {-4, "out of memory"},          {-5, "bad segment length"},
        {-6, "bad huffman table"}, {-7, "bad quant segment"},      {-8, "bad scan segment"},
        {-9, "bad frame segment"}, {-10, "bad component id"},      {-11, "bad sampling factors"},
        {-12, "wrong restart marker"}, {-13, "unknown code"},      {1, "unknown code"},
    };
    for (const auto &[code, text] : texts) EXPECT_STREQ(Zivi::JpegErrorText(code), text) << code;
}

} // namespace
