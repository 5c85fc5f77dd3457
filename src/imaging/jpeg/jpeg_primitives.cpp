/*
 * Hands out one of two fixed tables of JPEG inner-loop functions. AVX2 gets the AVX2 table and
 * every other tier gets the portable one. Both tables are built once, on first use, and returned
 * by reference.
 */
#include "imaging/jpeg/jpeg_primitives.h"

namespace Zivi::Imaging {

const JpegPrimitives &JpegPrimitivesFor(InstructionTier tier)
{
    static const JpegPrimitives portable{InstructionTier::Portable, InverseDctPortable,
                                         UpsampleRowH2V1Portable, UpsampleRowH2V2Portable,
                                         UpsampleRowH1V2Portable, YccToBgrRowPortable};
    static const JpegPrimitives avx2{InstructionTier::Avx2, InverseDctAvx2, UpsampleRowH2V1Avx2,
                                     UpsampleRowH2V2Avx2, UpsampleRowH1V2Avx2, YccToBgrRowAvx2};
    return tier == InstructionTier::Avx2 ? avx2 : portable;
}

} // namespace Zivi::Imaging
