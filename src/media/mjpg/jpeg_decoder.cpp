/*
 * Decodes one JPEG frame into a caller buffer that must be exactly the expected size, reusing a
 * JpegDecoderContext across frames. DecodeJpegFrame selects the primitives for the processor on
 * first use. Decode then resets the per-image state, parses the header with ParseMarkers, computes
 * the MCU geometry, checks the buffer size, sets up the destination and runs ParseMarkers again to
 * decode. Every error is stored in lastError and frees the work buffers; the return value is only
 * 0 or 1.
 */
#include "media/mjpg/jpeg_decoder.h"

#include <cstdlib>
#include <cstring>

#include "imaging/instruction_tier.h"
#include "media/mjpg/jpeg_decoder_internal.h"
#include "media/mjpg/processor_selection.h"
#include "platform/cpu/processor_identity.h"

namespace Zivi {

namespace {

// DOCUVIO_PORTABLE_PRIMITIVES=1 makes new contexts use the portable primitives (for tests and
// for comparing the two implementations).
bool PortableForced()
{
    const char *value = std::getenv("DOCUVIO_PORTABLE_PRIMITIVES");
    // Any non-empty value other than exactly "0" forces the portable primitives, so "00" or
    // "false" forces them too.
    return value && *value && std::strcmp(value, "0") != 0;
}

void SelectPrimitives(JpegDecoderContext &context)
{
    // Selection runs once per context, so a later change to the environment does not affect an
    // existing context.
    context.processorVariant = SelectProcessorVariant(Platform::ReadProcessorIdentity());
    const auto tier = Imaging::ResolveInstructionTier(context.processorVariant, PortableForced());
    context.primitives = &Imaging::JpegPrimitivesFor(tier);
    context.primitivesSelected = true;
}

// Clears everything that belongs to one image; keeps the work buffers and the processor
// selection, and puts the standard tables back when the context was created with them.
void ResetImageState(JpegDecoderContext &context)
{
    context.position = 0;
    context.frameSeen = false;
    context.precision = context.width = context.height = context.componentCount = 0;
    std::memset(context.components, 0, sizeof(context.components));
    context.maxHorizontal = context.maxVertical = 1;
    context.samplingMode = kSamplingOther;
    context.process = kProcessSequential;
    std::memset(context.quantDefined, 0, sizeof(context.quantDefined));
    std::memset(context.dcDefined, 0, sizeof(context.dcDefined));
    std::memset(context.acDefined, 0, sizeof(context.acDefined));
    std::memset(context.dcCurrent, 0, sizeof(context.dcCurrent));
    std::memset(context.acCurrent, 0, sizeof(context.acCurrent));
    // The standard tables are installed again on each reset, so a frame without its own Huffman
    // tables decodes with them rather than with tables an earlier frame defined.
    if (context.defaultHuffmanTablesLoaded) InstallDefaultHuffmanTables(context);
    context.restartInterval = context.restartCounter = context.expectedRestart = 0;
    context.jfifMarker = context.adobeMarker = false;
    context.adobeTransform = 0;
    context.jpegColourSpace = kColourUnknown;
    context.scanComponentCount = 0;
    context.scansDecoded = 0;
}

void ReleaseBuffers(JpegDecoderContext &context)
{
    // Swapping with an empty vector releases the capacity, which clear would keep.
    std::vector<std::int16_t>().swap(context.coefficients);
    std::vector<std::uint8_t>().swap(context.blockHasAc);
    std::vector<std::uint8_t>().swap(context.planes);
    std::vector<std::uint8_t>().swap(context.rowBuffers);
}

void ComputeGeometry(JpegDecoderContext &context)
{
    if (context.process == kProcessLossless) {
        context.mcuWidth = context.mcuHeight = 1;
    } else {
        // One sampling unit of blocks of every component (a lone component's factors were
        // taken as 1 x 1: its scan has one block per MCU).
        context.mcuWidth = 8 * context.maxHorizontal;
        context.mcuHeight = 8 * context.maxVertical;
    }
    // Both counts round up. Example: width 1000 with maxHorizontal 2 gives mcuWidth 16, (1000 +
    // 15) / 16 = 63 MCUs and paddedWidth 1008.
    context.mcusPerRow = (context.width + context.mcuWidth - 1) / context.mcuWidth;
    context.mcusPerColumn = (context.height + context.mcuHeight - 1) / context.mcuHeight;
    context.paddedWidth = context.mcusPerRow * context.mcuWidth;
    context.paddedHeight = context.mcusPerColumn * context.mcuHeight;
}

int Decode(const std::uint8_t *input, std::size_t inputLength, std::uint8_t *output,
           std::size_t outputSize, int *width, int *height, int outputType, JpegDecoderContext &context)
{
    ResetImageState(context);
    context.input = input;
    context.inputSize = inputLength;

    // A header error returns before width and height are written.
    if (int error = ParseMarkers(context, MarkerPass::Header)) return error;
    ComputeGeometry(context);
    // The size is reported before the buffer check, so a caller that gets kJpegBufferTooSmall can
    // size a buffer with JpegOutputSize and retry.
    if (width) *width = context.width;
    if (height) *height = context.height;

    // The size must be exact: a larger buffer is refused as well.
    if (outputSize != JpegOutputSize(context.width, context.height, outputType)) return kJpegBufferTooSmall;
    // Any type other than 2 or 4 is treated as 1, the BGR layout that JpegOutputSize also uses by
    // default.
    context.outputType = (outputType == 2 || outputType == 4) ? outputType : 1;
    context.destination = output;
    context.destinationSize = outputSize;
    context.destinationWidth = context.width;
    context.destinationHeight = context.height;
    context.destinationChannels = 3;
    context.destinationPrecision = 8;
    // Type 1 uses 3 bytes per pixel, type 2 the luma row alone, and type 4 four bytes per pair of
    // pixels. Example: width 641 gives 321 * 4 = 1284 bytes for type 4.
    context.destinationRowBytes = context.outputType == 1 ? std::size_t(context.width) * 3
        : context.outputType == 2                         ? std::size_t(context.width)
                                                          : std::size_t((context.width + 1) / 2) * 4;
    context.destinationColourSpace = context.outputType == 1 ? kColourBgr : kColourYCbCr;

    // The second reset clears what the header pass parsed, so the decode pass reads the tables
    // afresh; the destination fields set above are not touched by the reset.
    ResetImageState(context);
    return ParseMarkers(context, MarkerPass::Decode);
}

} // namespace

std::size_t JpegOutputSize(int width, int height, int outputType)
{
    const std::size_t w = std::size_t(width), h = std::size_t(height);
    // Chroma sizes round up. Example, 640x480: type 2 needs 307200 + 2 * 320 * 240 = 460800 bytes,
    // type 4 needs 320 * 4 * 480 = 614400, and type 1 needs 921600.
    const std::size_t chromaWidth = (w + 1) / 2, chromaHeight = (h + 1) / 2;
    if (outputType == 2) return w * h + 2 * chromaWidth * chromaHeight;
    if (outputType == 4) return chromaWidth * 4 * h;
    return w * h * 3;
}

int DecodeJpegFrame(const std::uint8_t *input, std::ptrdiff_t inputLength, std::uint8_t *output,
                    std::size_t outputSize, int *width, int *height, int outputType,
                    JpegDecoderContext *context)
{
    // A null context gives 1 with nothing recorded.
    if (!context) return 1;
    // Bad arguments are recorded as an internal error, and the length is converted to size_t only
    // after it has been checked as positive.
    if (inputLength <= 0 || !input || !output) {
        context->lastError = kJpegInternalError;
        return 1;
    }
    if (!context->primitivesSelected) SelectPrimitives(*context);
    int error;
    try {
        error = Decode(input, std::size_t(inputLength), output, outputSize, width, height, outputType, *context);
    } catch (const std::bad_alloc &) {
        error = kJpegOutOfMemory;
    }
    context->lastError = error;
    if (error != kJpegOk) {
        // The work buffers are freed on failure, so a bad frame does not keep its memory; the next
        // frame allocates again.
        ReleaseBuffers(*context);
        return 1;
    }
    return 0;
}

const char *JpegErrorText(int code)
{
    switch (code) {
    case kJpegOk: return "no error";
    case kJpegNotSupported: return "not supported";
    case kJpegInternalError: return "internal error";
    case kJpegBufferTooSmall: return "buffer too small";
    case kJpegOutOfMemory: return "out of memory";
    case kJpegBadSegmentLength: return "bad segment length";
    case kJpegBadHuffmanTable: return "bad huffman table";
    case kJpegBadQuantSegment: return "bad quant segment";
    case kJpegBadScanSegment: return "bad scan segment";
    case kJpegBadFrameSegment: return "bad frame segment";
    case kJpegBadComponentId: return "bad component id";
    case kJpegBadSamplingFactors: return "bad sampling factors";
    case kJpegWrongRestartMarker: return "wrong restart marker";
    // Any code not listed gives "unknown code".
    default: return "unknown code";
    }
}

} // namespace Zivi
