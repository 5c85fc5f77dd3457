// The decoder context: the state of one JPEG decode. A value-initialised context
// (JpegDecoderContext context{};) is ready for use; CreateJpegDecoderContextWithDefaultTables
// makes one that also decodes frames without Huffman tables of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/jpeg/jpeg_primitives.h"

namespace Zivi {

enum JpegError : int {
    kJpegOk = 0,
    kJpegNotSupported = -1,
    kJpegInternalError = -2,
    kJpegBufferTooSmall = -3,
    kJpegOutOfMemory = -4,
    kJpegBadSegmentLength = -5,
    kJpegBadHuffmanTable = -6,
    kJpegBadQuantSegment = -7,
    kJpegBadScanSegment = -8,
    kJpegBadFrameSegment = -9,
    kJpegBadComponentId = -10,
    kJpegBadSamplingFactors = -11,
    kJpegWrongRestartMarker = -12,
};

enum JpegColourSpace : int {
    kColourUnknown = 0,
    kColourGrey = 1,
    kColourRgb = 2,
    kColourBgr = 3,
    kColourYCbCr = 4,
    kColourCmyk = 5,
    kColourYcck = 6,
};

enum JpegSamplingMode : int { kSampling444 = 0, kSampling422 = 1, kSampling420 = 2, kSamplingOther = 3 };
enum JpegProcess : int { kProcessSequential = 0, kProcessProgressive = 1, kProcessLossless = 2 };

struct JpegComponent {
    int id;
    int horizontal; // sampling factors
    int vertical;
    int quantSelector;
    // How many times the component is stretched to the full image: the largest factor over
    // its own (1 to 4), 0 when the largest is not a whole multiple of it.
    int upsampleHorizontal;
    int upsampleVertical;
    int dcTable; // selectors of the current scan
    int acTable;
    int dcPredictor;
};

struct JpegDecoderContext {
    // Input.
    const std::uint8_t *input;
    std::size_t inputSize;
    std::size_t position;

    // Frame.
    bool frameSeen;
    int precision;
    int width;
    int height;
    int componentCount;
    JpegComponent components[4];
    int maxHorizontal; // largest sampling factors of the frame
    int maxVertical;
    int samplingMode; // describes the chroma ratio; the decode follows the factors
    int process;

    // Tables.
    std::uint16_t quant[4][64]; // natural order
    bool quantDefined[4];
    Imaging::HuffmanTable dcTables[4];
    Imaging::HuffmanTable acTables[4];
    bool dcDefined[4];
    bool acDefined[4];
    // The table each identifier decodes with: the context's own slot once a DHT segment has
    // filled it, or one of the process-wide standard tables.
    const Imaging::HuffmanTable *dcCurrent[4];
    const Imaging::HuffmanTable *acCurrent[4];

    // Restart intervals.
    int restartInterval;
    int restartCounter;
    int expectedRestart; // 0..7

    // Colour.
    bool jfifMarker;
    bool adobeMarker;
    int adobeTransform;
    int jpegColourSpace;
    int destinationColourSpace;

    // Current scan: indices into components, in scan order.
    int scanComponentCount;
    int scanComponents[4];
    int spectralStart;
    int spectralEnd;
    int approximationHigh;
    int approximationLow;
    int scansDecoded;

    // Destination.
    std::uint8_t *destination;
    std::size_t destinationSize;
    std::size_t destinationRowBytes;
    int destinationWidth;
    int destinationHeight;
    int destinationChannels;
    int destinationPrecision;
    int outputType;

    // MCU geometry.
    int mcuWidth;
    int mcuHeight;
    int mcusPerRow;
    int mcusPerColumn;
    int paddedWidth;
    int paddedHeight;

    // Work buffers, kept for the next frame of the same context.
    std::vector<std::int16_t> coefficients; // one MCU
    std::vector<std::uint8_t> blockHasAc;    // one flag per block of the MCU
    std::vector<std::uint8_t> planes;        // three MCU rows of each component
    std::vector<std::uint8_t> rowBuffers;    // upsampled chroma rows

    // Processor selection.
    bool primitivesSelected;
    int processorVariant;
    const Imaging::JpegPrimitives *primitives;

    bool defaultHuffmanTablesLoaded;
    int lastError;
};

// Makes the four standard Huffman tables (DC and AC, luminance as 0 and chrominance as 1)
// the context's defaults: every frame it decodes afterwards starts with them. The tables are
// built once per process and shared, never rebuilt per frame.
void LoadDefaultHuffmanTables(JpegDecoderContext &context);

// A new zeroed context with the standard Huffman tables loaded.
std::unique_ptr<JpegDecoderContext> CreateJpegDecoderContextWithDefaultTables();

} // namespace Zivi
