// Which implementation of the primitives runs: the portable one, or the one written for
// the AVX2 instruction set. Chosen once per decoder context from the processor variant.
#pragma once

namespace Zivi::Imaging {

enum class InstructionTier { Portable, Avx2 };

// Processor variant codes understood by the primitives:
//   0  automatic: use the best set the processor reports;
//   1  no vendor-specific tuning: the same run-time feature check as automatic;
//   6  32-bit AMD family 15, and 32 64-bit AMD family 15: these processors predate AVX2,
//      so only the portable routines are used.
inline constexpr int kVariantAutomatic = 0;
inline constexpr int kVariantGeneric = 1;
inline constexpr int kVariantAmdFamily15X86 = 6;
inline constexpr int kVariantAmdFamily15Amd64 = 32;

// The tier for a variant on this processor; forcePortable always gives the portable tier.
InstructionTier ResolveInstructionTier(int variant, bool forcePortable);

// True when the processor running this code can execute the AVX2 routines.
bool ProcessorHasAvx2();

} // namespace Zivi::Imaging
