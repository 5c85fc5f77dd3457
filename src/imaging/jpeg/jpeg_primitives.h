// The inner loops of JPEG decoding for one instruction tier, as one table of functions
// chosen once per decoder context.
#pragma once

#include "imaging/instruction_tier.h"
#include "imaging/jpeg/chroma_upsample.h"
#include "imaging/jpeg/colour_convert.h"
#include "imaging/jpeg/huffman_decoder.h"
#include "imaging/jpeg/inverse_dct.h"

namespace Zivi::Imaging {

struct JpegPrimitives {
    InstructionTier tier;
    InverseDctFunction inverseDct;
    UpsampleRowH2V1Function upsampleH2V1;
    UpsampleRowH2V2Function upsampleH2V2;
    UpsampleRowH1V2Function upsampleH1V2;
    YccToBgrRowFunction yccToBgr;
};

const JpegPrimitives &JpegPrimitivesFor(InstructionTier tier);

} // namespace Zivi::Imaging
