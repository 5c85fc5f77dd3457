// The processor variant from the vendor and identifier, and how /proc/cpuinfo text becomes
// that identity.
#include <gtest/gtest.h>

#include "imaging/instruction_tier.h"
#include "media/mjpg/processor_selection.h"

namespace {

using Platform::ProcessorIdentity;

TEST(ProcessorSelection, VariantFromVendorAndIdentifier)
{
    // Each case pairs a vendor and an identifier with its expected variant.
    const struct {
        const char *vendor;
        const char *identifier;
        int variant;
    } cases[] = {
        {"GenuineIntel", "AMD64 Family 6 Model 85 Stepping 7", 0},
        {"AuthenticAMD", "x86 Family 15 Model 107 Stepping 2", 6},
        {"AuthenticAMD", "AMD64 Family 15 Model 107 Stepping 2", 32},
        {"AuthenticAMD", "AMD64 Family 25 Model 1 Stepping 1", 1},
        {"AuthenticAMD", "AMD64 Family 16 Model 2 Stepping 3", 1},
        {"HygonGenuine", "AMD64 Family 24 Model 0 Stepping 1", 1},
        {"CentaurHauls", "x86 Family 15 Model 1 Stepping 0", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Zivi::SelectProcessorVariant(ProcessorIdentity{c.vendor, c.identifier}), c.variant)
            << c.vendor << " / " << c.identifier;
    // Without an identity, the variant is 1.
    EXPECT_EQ(Zivi::SelectProcessorVariant(std::nullopt), 1);
}

TEST(ProcessorSelection, IdentityFromTheFirstProcessorBlock)
{
    // Two processor blocks are separated by a blank line. Only the first block's vendor may be
    // used.
    const std::string cpuinfo = "processor\t: 0\n"
                                "vendor_id\t: AuthenticAMD\n"
                                "cpu family\t: 15\n"
                                "model\t\t: 107\n"
                                "stepping\t: 2\n"
                                "flags\t\t: fpu sse sse2 lm 3dnow\n"
                                "\n"
                                "processor\t: 1\n"
                                "vendor_id\t: GenuineIntel\n";
    const auto identity = Platform::ParseProcessorIdentity(cpuinfo);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->vendorIdentifier, "AuthenticAMD");
    EXPECT_EQ(identity->identifier, "AMD64 Family 15 Model 107 Stepping 2");
    // The parsed identity selects the same variant as the hand-written one with the same text.
    EXPECT_EQ(Zivi::SelectProcessorVariant(identity), 32);

    // This block has no model or stepping line and no "lm" flag, and its identifier keeps the
    // family alone.
    const auto old = Platform::ParseProcessorIdentity("vendor_id : AuthenticAMD\ncpu family : 15\nflags : fpu sse\n");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->identifier, "x86 Family 15");
    EXPECT_EQ(Zivi::SelectProcessorVariant(old), 6);

    // A block without vendor_id gives no identity.
    EXPECT_FALSE(Platform::ParseProcessorIdentity("processor : 0\nmodel name : something\n"));
    // An unreadable path gives an empty result rather than an error.
    EXPECT_FALSE(Platform::ReadProcessorIdentity("/nonexistent/cpuinfo"));
}

TEST(ProcessorSelection, TierFollowsVariantAndOverride)
{
    using Zivi::Imaging::InstructionTier;
    using Zivi::Imaging::ResolveInstructionTier;
    // The expected tier for variants 0 and 1 depends on the machine running the test.
    const InstructionTier best = Zivi::Imaging::ProcessorHasAvx2() ? InstructionTier::Avx2 : InstructionTier::Portable;
    EXPECT_EQ(ResolveInstructionTier(0, false), best);
    EXPECT_EQ(ResolveInstructionTier(1, false), best);
    EXPECT_EQ(ResolveInstructionTier(6, false), InstructionTier::Portable);
    EXPECT_EQ(ResolveInstructionTier(32, false), InstructionTier::Portable);
    // With the second argument true, the tier is Portable even for variant 0, which would
    // otherwise get the best tier.
    EXPECT_EQ(ResolveInstructionTier(0, true), InstructionTier::Portable);
}

} // namespace
