// Runs the decoder on a fresh context with the portable or the processor's own primitives.
#pragma once

#include <cstdlib>
#include <ostream>
#include <vector>

#include "media/mjpg/jpeg_decoder.h"

namespace MjpgTest {

// Selects which primitives a decode runs with: Portable forces the portable ones, Native leaves
// the choice to the decoder.
enum class Tier { Portable, Native };

inline const char *TierName(Tier tier)
{
    return tier == Tier::Portable ? "portable" : "native";
}

inline void PrintTo(Tier tier, std::ostream *out)
{
    *out << TierName(tier);
}

// Result of one decode. result stays -1 and tierUsed stays Portable unless the decode sets them.
// pixels is prefilled with 0xCD, so tests can tell which bytes the decoder left untouched.
struct OurDecode {
    int result = -1;
    int error = 0;
    int width = 0;
    int height = 0;
    Zivi::Imaging::InstructionTier tierUsed = Zivi::Imaging::InstructionTier::Portable;
    std::vector<std::uint8_t> pixels;
};

// The environment variable is set or cleared just before the call and always cleared after it, so
// a portable run does not carry over into the next decode. tierUsed is taken from
// context.primitives only when the context has them.
inline OurDecode DecodeOurs(const std::vector<std::uint8_t> &jpeg, std::size_t outputSize, int outputType,
                            Tier tier, Zivi::JpegDecoderContext &context)
{
    if (tier == Tier::Portable) setenv("DOCUVIO_PORTABLE_PRIMITIVES", "1", 1);
    else unsetenv("DOCUVIO_PORTABLE_PRIMITIVES");
    OurDecode decode;
    decode.pixels.assign(outputSize, 0xCD);
    decode.result = Zivi::DecodeJpegFrame(jpeg.data(), std::ptrdiff_t(jpeg.size()), decode.pixels.data(),
                                          outputSize, &decode.width, &decode.height, outputType, &context);
    decode.error = context.lastError;
    if (context.primitives) decode.tierUsed = context.primitives->tier;
    unsetenv("DOCUVIO_PORTABLE_PRIMITIVES");
    return decode;
}

// Convenience overload that decodes on a fresh zeroed context to BGR (output type 1) with the
// native tier, unless told otherwise.
inline OurDecode DecodeOurs(const std::vector<std::uint8_t> &jpeg, std::size_t outputSize, int outputType = 1,
                            Tier tier = Tier::Native)
{
    Zivi::JpegDecoderContext context{};
    return DecodeOurs(jpeg, outputSize, outputType, tier, context);
}

} // namespace MjpgTest
