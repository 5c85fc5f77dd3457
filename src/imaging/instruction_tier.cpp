/*
 * Chooses the portable or AVX2 primitives: forcing and both AMD family 15 variants give portable,
 * any other variant AVX2 only if the processor reports it.
 */
#include "imaging/instruction_tier.h"

namespace Zivi::Imaging {

bool ProcessorHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    // Fills the processor data that the feature query below reads.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

InstructionTier ResolveInstructionTier(int variant, bool forcePortable)
{
    if (forcePortable) return InstructionTier::Portable;
    if (variant == kVariantAmdFamily15X86 || variant == kVariantAmdFamily15Amd64)
        return InstructionTier::Portable;
    return ProcessorHasAvx2() ? InstructionTier::Avx2 : InstructionTier::Portable;
}

} // namespace Zivi::Imaging
