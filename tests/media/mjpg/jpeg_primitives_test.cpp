// The processor-specific primitives give the same samples as the portable ones, also for the
// extreme coefficients of corrupt streams, and the DC-only shortcut equals the full transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "imaging/instruction_tier.h"
#include "imaging/jpeg/jpeg_primitives.h"

namespace {

using namespace Zivi::Imaging;

// Every test in this fixture compares the portable and the AVX2 primitive tables, so it is skipped
// as a whole on a processor without AVX2.
class PrimitiveTiers : public testing::Test {
protected:
    void SetUp() override
    {
        if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    }
    const JpegPrimitives &portable = JpegPrimitivesFor(InstructionTier::Portable);
    const JpegPrimitives &avx2 = JpegPrimitivesFor(InstructionTier::Avx2);
    // A fixed seed draws the same blocks and rows on every run, so a failing "round" number finds
    // the same input again.
    std::mt19937 random{20261213};
};

TEST_F(PrimitiveTiers, InverseDctAgreesForOrdinaryAndExtremeBlocks)
{
    std::uniform_int_distribution<int> small(-60, 60), any(-32768, 32767), quantAny(1, 65535), quant8(1, 255);
    // Large: every dequantised coefficient fits 16 bits, but the sums of the first pass need not.
    std::uniform_int_distribution<int> large(-2048, 2047), quantSmall(1, 15);
    for (int round = 0; round < 4000; ++round) {
        // The rounds cycle through four kinds: round % 4 == 0 is extreme, 1 is big, and 2 and 3
        // are ordinary. Of the 4000 rounds, 1000 are extreme, 1000 big and 2000 ordinary.
        const bool extreme = round % 4 == 0, big = round % 4 == 1;
        std::int16_t block[64];
        std::uint16_t quant[64];
        for (int i = 0; i < 64; ++i) {
            // Big blocks leave about half their coefficients zero and ordinary ones about three in
            // four, as real streams are mostly zeros. Extreme blocks fill every coefficient from
            // the whole 16-bit range.
            block[i] = std::int16_t(extreme ? any(random)
                                    : big   ? (random() % 2 == 0 ? large(random) : 0)
                                            : (random() % 4 == 0 ? small(random) : 0));
            // In the big mix the worst product is 2047 x 15 = 30705, which still fits 16 bits.
            // Extreme quantisers up to 65535 push products far beyond that range.
            quant[i] = std::uint16_t(extreme ? quantAny(random) : big ? quantSmall(random) : quant8(random));
        }
        // The output stride is 10 while a block is 8 wide, so both tiers must step rows by the
        // stride. Columns 8 and 9 are never compared.
        std::uint8_t a[8 * 10], b[8 * 10];
        portable.inverseDct(block, quant, a, 10);
        avx2.inverseDct(block, quant, b, 10);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) ASSERT_EQ(a[r * 10 + c], b[r * 10 + c]) << "round " << round;
    }
}

TEST_F(PrimitiveTiers, DcOnlyShortcutEqualsTheFullTransform)
{
    // The values include both 16-bit extremes, and the quantisers reach 4000, so most products lie
    // far outside the sample range. Both paths must clamp them alike.
    for (int dc : {-2048, -1000, -17, -1, 0, 1, 5, 63, 400, 2047, 32767, -32768}) {
        for (int q : {1, 2, 16, 99, 255, 4000}) {
            std::int16_t block[64] = {};
            block[0] = std::int16_t(dc);
            std::uint16_t quant[64];
            // Only quant[0] matters here, because every other quantiser multiplies a zero
            // coefficient in the full transform.
            std::fill(std::begin(quant), std::end(quant), std::uint16_t(q));
            std::uint8_t full[64], shortcut[64];
            portable.inverseDct(block, quant, full, 8);
            // The shortcut takes just the DC coefficient and its quantiser, with no block or
            // table.
            InverseDctDcOnly(block[0], quant[0], shortcut, 8);
            ASSERT_EQ(0, std::memcmp(full, shortcut, 64)) << dc << " x " << q;
        }
    }
}

TEST_F(PrimitiveTiers, UpsamplingAndColourAgreeOnEveryWidth)
{
    std::uniform_int_distribution<int> sample(0, 255);
    // Widths 1 to 70 cover rows shorter than a vector and every remainder after whole vectors.
    for (int width = 1; width <= 70; ++width) {
        std::vector<std::uint8_t> near(width), far(width), y(2 * width), cb(2 * width), cr(2 * width);
        for (auto *v : {&near, &far, &y, &cb, &cr})
            for (auto &s : *v) s = std::uint8_t(sample(random));
        // The 8 spare bytes start as zero in both buffers, and the whole vectors are compared. A
        // write past 2 * width by only one tier shows up as a difference.
        std::vector<std::uint8_t> a(2 * width + 8, 0), b(2 * width + 8, 0);
        portable.upsampleH2V1(near.data(), width, a.data());
        avx2.upsampleH2V1(near.data(), width, b.data());
        ASSERT_EQ(a, b) << "h2v1 width " << width;
        // The buffers are reused without clearing. This is sound only because the assertion above
        // left a and b equal.
        portable.upsampleH2V2(near.data(), far.data(), width, a.data());
        avx2.upsampleH2V2(near.data(), far.data(), width, b.data());
        ASSERT_EQ(a, b) << "h2v2 width " << width;
        for (const bool lower : {false, true}) {
            portable.upsampleH1V2(near.data(), far.data(), width, lower, a.data());
            avx2.upsampleH1V2(near.data(), far.data(), width, lower, b.data());
            ASSERT_EQ(a, b) << "h1v2 width " << width << (lower ? " lower" : " upper");
        }

        // Colour rows exactly as long as the pixels: a write past the end shows in the guard.
        std::vector<std::uint8_t> pa(3 * 2 * width + 4, 0x5A), pb(3 * 2 * width + 4, 0x5A);
        portable.yccToBgr(y.data(), cb.data(), cr.data(), 2 * width, pa.data());
        avx2.yccToBgr(y.data(), cb.data(), cr.data(), 2 * width, pb.data());
        ASSERT_EQ(pa, pb) << "colour width " << 2 * width;
        // Only pb's guard is checked, since pa == pb already makes pa's guard the same.
        for (int i = 0; i < 4; ++i) ASSERT_EQ(pb[3 * 2 * width + i], 0x5A);
    }
}

TEST_F(PrimitiveTiers, ColourAgreesForEverySampleTriple)
{
    std::vector<std::uint8_t> y(65536), cb(65536), cr(65536), a(3 * 65536), b(3 * 65536);
    for (int i = 0; i < 65536; ++i) {
        // The low and high bytes of i give every Cb and Cr pair once: i = 0x1234 gives Cb 0x34 and
        // Cr 0x12. With 256 luma values, all 2^24 triples are tried.
        cb[std::size_t(i)] = std::uint8_t(i & 255);
        cr[std::size_t(i)] = std::uint8_t(i >> 8);
    }
    for (int luma = 0; luma < 256; ++luma) {
        std::fill(y.begin(), y.end(), std::uint8_t(luma));
        portable.yccToBgr(y.data(), cb.data(), cr.data(), 65536, a.data());
        avx2.yccToBgr(y.data(), cb.data(), cr.data(), 65536, b.data());
        ASSERT_EQ(a, b) << "luma " << luma;
    }
}

// Codes longer than the fast look-up: the table of long codes gives what the canonical search
// gives for every 16 bits that follow, for the standard luminance layout, for long codes too
// many for the table, and for a code space with unused values after its long codes.
TEST(HuffmanLongCodes, TableAgreesWithTheCanonicalSearch)
{
    struct Layout {
        const char *name;
        std::uint8_t counts[16];
    };
    // Each array counts the codes of lengths 1 to 16. The standard layout sums to 162 symbols, the
    // second to 201 and the third to 30.
    const Layout layouts[] = {
        {"standard luminance AC", {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 125}},
        {"long codes beyond the table", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200}},
        {"unused values after the long codes", {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 0, 0, 9}},
    };
    std::uint8_t symbols[256];
    // Because 7 is odd, i * 7 + 1 is distinct for each i mod 256. A wrongly decoded code therefore
    // yields a different symbol.
    for (int i = 0; i < 256; ++i) symbols[i] = std::uint8_t(i * 7 + 1);
    for (const auto &layout : layouts) {
        HuffmanTable table;
        ASSERT_TRUE(BuildHuffmanTable(layout.counts, symbols, false, table)) << layout.name;
        int longValues = 0;
        for (std::uint32_t value = 0; value < 65536; ++value) {
            // A non-zero fast entry means the top kFastBits bits already resolve the code, so only
            // the values with a zero entry are checked.
            if (table.fast[value >> (16 - HuffmanTable::kFastBits)] != 0) continue;
            ++longValues;
            // The 16 bits sit at the top of the 64-bit buffer, and the 48 bits below them are
            // zero.
            const std::uint64_t bits = std::uint64_t(value) << 48;
            ASSERT_EQ(DecodeLongSymbol(bits, table), SearchLongSymbol(bits, table)) << layout.name << " " << value;
        }
        // Without at least one long value per layout, the loop would have compared nothing.
        EXPECT_GT(longValues, 0) << layout.name;
    }
}

TEST(TrianglePrimitives, EdgesReplicateAndMiddleWeighsThreeToOne)
{
    const std::uint8_t row[3] = {0, 100, 200};
    std::uint8_t out[6];
    UpsampleRowH2V1Portable(row, 3, out);
    // The outer samples repeat the edge, and each middle one is (3 x near + far) / 4. For example,
    // (3 x 100 + 0) / 4 = 75 and (3 x 100 + 200) / 4 = 125. Every result is exact, so rounding
    // cannot hide a fault.
    const std::uint8_t expected[6] = {0, 25, 75, 125, 175, 200};
    EXPECT_EQ(0, std::memcmp(out, expected, 6));
}

} // namespace
