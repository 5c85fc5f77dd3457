// Marker parsing: frame, table, restart-interval and scan headers, with every length and
// value check done before anything is read or stored.
#include <algorithm>
#include <cstring>

#include "media/mjpg/jpeg_decoder_internal.h"

namespace Zivi {

namespace {

// Second bytes of the standard JPEG markers the parser acts on: start and end of image, start of
// scan, quantisation tables, restart interval and Huffman tables.
constexpr int kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDqt = 0xDB, kDri = 0xDD, kDht = 0xC4;
// APP0 carries the JFIF header and APP14 the Adobe header; both only feed the colour-space
// decision.
constexpr int kApp0 = 0xE0, kApp14 = 0xEE;

// A bounded view of one marker segment's payload.
struct Segment {
    // Points into context.input, so the view is valid only as long as the input is; size excludes
    // the two length bytes.
    const std::uint8_t *data;
    std::size_t size;
};

// Finds the next marker: skips to a 0xFF byte, then over 0xFF fill bytes; a 0x00 after
// 0xFF is stuffing and the search goes on.
int NextMarker(JpegDecoderContext &context, int &marker)
{
    const std::uint8_t *in = context.input;
    std::size_t pos = context.position;
    for (;;) {
        while (pos < context.inputSize && in[pos] != 0xFF) ++pos;
        while (pos < context.inputSize && in[pos] == 0xFF) ++pos;
        // Running out while searching, even right after a trailing 0xFF, reports a buffer too
        // small and leaves the position at the end of the input.
        if (pos >= context.inputSize) {
            context.position = pos;
            return kJpegBufferTooSmall;
        }
        // Example: bytes FF FF D8 skip the fill byte, return 0xD8 and leave the position just
        // after it; FF 00 is stuffed data, so the search starts again from the next byte.
        const int code = in[pos++];
        if (code != 0x00) {
            marker = code;
            context.position = pos;
            return kJpegOk;
        }
    }
}

// Reads the 16-bit length of the segment at context.position and hands out its payload.
int ReadSegment(JpegDecoderContext &context, Segment &segment)
{
    // Both bounds are checked by subtracting from inputSize, so a large length cannot wrap a sum;
    // this requires the position to be no greater than inputSize.
    if (context.inputSize - context.position < 2) return kJpegBufferTooSmall;
    const std::uint8_t *p = context.input + context.position;
    const std::size_t length = (std::size_t(p[0]) << 8) | p[1];
    // The length counts its own two bytes: a length of 2 gives an empty payload, and anything
    // smaller is malformed.
    if (length < 2) return kJpegBadSegmentLength;
    // Example: FF DB 00 43 gives length 67, a 65-byte payload (one identifier byte and 64 table
    // bytes), and the position moves 67 bytes, past the payload.
    if (context.inputSize - context.position < length) return kJpegBufferTooSmall;
    segment.data = p + 2;
    segment.size = length - 2;
    context.position += length;
    return kJpegOk;
}

// Big-endian, like every multi-byte field of a JPEG header.
int Read16(const std::uint8_t *p) { return (p[0] << 8) | p[1]; }

// The sampling mode that names the layout: 4:4:4, 4:2:2 or 4:2:0 when components 1 and 2
// share one of those ratios to full size and every other component is full size.
int DescribeSampling(const JpegDecoderContext &context)
{
    // A grey image counts as 4:4:4; two components fit no named layout.
    if (context.componentCount == 1) return kSampling444;
    if (context.componentCount < 3) return kSamplingOther;
    const JpegComponent *c = context.components;
    for (int i = 0; i < context.componentCount; ++i) {
        const bool chroma = i == 1 || i == 2;
        // Components 1 and 2 must share component 1's ratios, and components 0 and 3 must be
        // unstretched. Example: Y 2x2 with Cb and Cr 1x1 gives both chroma ratios 2 by 2, so the
        // layout is 4:2:0.
        const int h = chroma ? c[1].upsampleHorizontal : 1, v = chroma ? c[1].upsampleVertical : 1;
        if (c[i].upsampleHorizontal != h || c[i].upsampleVertical != v) return kSamplingOther;
    }
    if (c[1].upsampleHorizontal == 1 && c[1].upsampleVertical == 1) return kSampling444;
    if (c[1].upsampleHorizontal == 2 && c[1].upsampleVertical == 1) return kSampling422;
    if (c[1].upsampleHorizontal == 2 && c[1].upsampleVertical == 2) return kSampling420;
    return kSamplingOther;
}

int ParseFrame(JpegDecoderContext &context, const Segment &segment, int process)
{
    if (context.frameSeen) return kJpegBadFrameSegment; // one frame per image
    if (segment.size < 6) return kJpegBadSegmentLength;
    const std::uint8_t *p = segment.data;
    context.precision = p[0];
    // The precision is stored even when it is refused; only 8-bit samples decode.
    if (context.precision != 8) return kJpegNotSupported;
    // The frame header gives the height before the width.
    context.height = Read16(p + 1);
    context.width = Read16(p + 3);
    const int count = p[5];
    // Checked before the size test so that the component loop below never goes past the four
    // slots.
    if (count > 4) return kJpegBadFrameSegment;
    // Example: three components need exactly 6 + 9 = 15 payload bytes.
    if (segment.size != std::size_t(6 + 3 * count)) return kJpegBadSegmentLength;
    // A zero height would have to come from a DNL segment later; zero width is invalid.
    if (context.width == 0 || context.height == 0) return kJpegBadFrameSegment;
    context.componentCount = count;
    for (int i = 0; i < count; ++i) {
        JpegComponent &component = context.components[i];
        // Clears the ratios, table selectors and DC predictor left by an earlier frame of this
        // context.
        component = {};
        component.id = p[6 + 3 * i];
        // High nibble is the horizontal factor, low nibble the vertical one.
        component.horizontal = p[7 + 3 * i] >> 4;
        component.vertical = p[7 + 3 * i] & 15;
        component.quantSelector = p[8 + 3 * i];
        if (component.horizontal < 1 || component.vertical < 1 || component.horizontal > 4
            || component.vertical > 4)
            return kJpegBadFrameSegment;
        if (component.quantSelector > 3) return kJpegBadFrameSegment;
    }

    // A lone component is sampled at full resolution whatever its factors say, and its
    // non-interleaved scan has one block per MCU.
    if (count == 1) context.components[0].horizontal = context.components[0].vertical = 1;
    context.maxHorizontal = context.maxVertical = 1;
    for (int i = 0; i < count; ++i) {
        context.maxHorizontal = std::max(context.maxHorizontal, context.components[i].horizontal);
        context.maxVertical = std::max(context.maxVertical, context.components[i].vertical);
    }
    // Example: a largest factor of 4 over an own factor of 2 gives 2; 4 over 3 gives 0, which
    // Check later refuses as not supported.
    const auto ratio = [](int largest, int own) { return largest % own == 0 ? largest / own : 0; };
    for (int i = 0; i < count; ++i) {
        JpegComponent &component = context.components[i];
        component.upsampleHorizontal = ratio(context.maxHorizontal, component.horizontal);
        component.upsampleVertical = ratio(context.maxVertical, component.vertical);
    }
    context.samplingMode = DescribeSampling(context);
    context.process = process;
    context.frameSeen = true;
    return kJpegOk;
}

int ParseHuffmanTables(JpegDecoderContext &context, const Segment &segment)
{
    std::size_t pos = 0;
    // A DHT segment may hold several tables back to back, each a class and identifier byte,
    // sixteen code-length counts, then the symbols.
    while (pos < segment.size) {
        if (segment.size - pos < 17) return kJpegBadSegmentLength;
        const int tableClass = segment.data[pos] >> 4;
        const int id = segment.data[pos] & 15;
        const std::uint8_t *counts = segment.data + pos + 1;
        pos += 17;
        int total = 0;
        for (int i = 0; i < 16; ++i) total += counts[i];
        // Example: counts summing to 12 need 12 symbol bytes after the 17-byte header; more than
        // 256 symbols cannot form a table.
        if (total > 256 || std::size_t(total) > segment.size - pos) return kJpegBadHuffmanTable;
        if (tableClass > 1 || id > 3) return kJpegBadHuffmanTable;
        Imaging::HuffmanTable &table = tableClass == 0 ? context.dcTables[id] : context.acTables[id];
        bool &defined = tableClass == 0 ? context.dcDefined[id] : context.acDefined[id];
        // A failed build also clears the defined flag, so a scan that selects this slot is refused
        // by Check.
        defined = Imaging::BuildHuffmanTable(counts, segment.data + pos, tableClass == 0, table);
        if (!defined) return kJpegBadHuffmanTable;
        (tableClass == 0 ? context.dcCurrent[id] : context.acCurrent[id]) = &table;
        pos += std::size_t(total);
    }
    return kJpegOk;
}

int ParseQuantTables(JpegDecoderContext &context, const Segment &segment)
{
    std::size_t pos = 0;
    while (pos < segment.size) {
        // Precision 0 means one byte per entry; any other value means 16-bit big-endian entries.
        const int precision = segment.data[pos] >> 4;
        const int id = segment.data[pos] & 15;
        ++pos;
        // Four tables exist: an identifier of 4 or more has no slot.
        if (id > 3) return kJpegBadQuantSegment;
        const std::size_t entryBytes = precision ? 2 : 1;
        // Example: a 16-bit table needs 128 bytes after its identifier byte.
        if (segment.size - pos < 64 * entryBytes) return kJpegBadSegmentLength;
        for (int k = 0; k < 64; ++k) {
            const std::uint8_t *entry = segment.data + pos + k * entryBytes;
            // Entries arrive in zigzag order and are stored at their natural positions.
            context.quant[id][Imaging::kNaturalOrder[k]] =
                static_cast<std::uint16_t>(precision ? Read16(entry) : entry[0]);
        }
        context.quantDefined[id] = true;
        pos += 64 * entryBytes;
    }
    return kJpegOk;
}

void DecideColourSpace(JpegDecoderContext &context)
{
    const int count = context.componentCount;
    int space = kColourUnknown;
    // A JFIF header takes precedence over an Adobe one; with neither, the count alone decides: one
    // component is grey, three are YCbCr.
    if (context.jfifMarker) {
        if (count == 1) space = kColourGrey;
        else if (count == 3) space = kColourYCbCr;
    } else if (context.adobeMarker) {
        switch (context.adobeTransform) {
        case 0:
            // Adobe transform 0 means no colour transform: three components are RGB, four CMYK.
            space = count == 1 ? kColourGrey : count == 3 ? kColourRgb : count == 4 ? kColourCmyk : kColourUnknown;
            break;
        // Transforms 1 and 2 ignore the count here; Check compares the resulting space with the
        // component count.
        case 1: space = kColourYCbCr; break;
        case 2: space = kColourYcck; break;
        default: break;
        }
    } else {
        if (count == 1) space = kColourGrey;
        else if (count == 3) space = kColourYCbCr;
    }
    context.jpegColourSpace = space;
}

int ParseScan(JpegDecoderContext &context, const Segment &segment)
{
    if (segment.size < 1) return kJpegBadSegmentLength;
    const int count = segment.data[0];
    if (count < 1 || count > 4) return kJpegBadScanSegment;
    if (!context.frameSeen) return kJpegBadScanSegment; // a scan needs its frame first
    // A sequential image must arrive as one interleaved scan holding every component; separate
    // component scans are refused.
    if (context.process == kProcessSequential && count != context.componentCount) return kJpegNotSupported;
    // Example: a three-component scan header is 1 + 6 + 3 = 10 bytes.
    if (segment.size != std::size_t(4 + 2 * count)) return kJpegBadSegmentLength;
    bool used[4] = {false, false, false, false};
    for (int i = 0; i < count; ++i) {
        const int id = segment.data[1 + 2 * i];
        const int tables = segment.data[2 + 2 * i];
        int index = -1;
        for (int c = 0; c < context.componentCount; ++c) {
            if (context.components[c].id == id) {
                index = c;
                break;
            }
        }
        if (index < 0) return kJpegBadComponentId;
        // Naming the same component twice in one scan is refused.
        if (used[index]) return kJpegBadScanSegment;
        used[index] = true;
        context.scanComponents[i] = index;
        // Selectors are stored on the component and range-checked only later, by Check.
        context.components[index].dcTable = tables >> 4;
        context.components[index].acTable = tables & 15;
    }
    context.scanComponentCount = count;
    const std::uint8_t *tail = segment.data + 1 + 2 * count;
    // The last three bytes: spectral start, spectral end, and the high and low
    // successive-approximation nibbles.
    context.spectralStart = tail[0];
    context.spectralEnd = tail[1];
    context.approximationHigh = tail[2] >> 4;
    context.approximationLow = tail[2] & 15;
    // Decided at each scan, so only application markers that precede the scan count.
    DecideColourSpace(context);
    return kJpegOk;
}

void NoteApplicationMarker(JpegDecoderContext &context, int marker, const Segment &segment)
{
    // Five bytes are compared, so the identifier must end with its zero byte.
    if (marker == kApp0 && segment.size >= 5 && std::memcmp(segment.data, "JFIF\0", 5) == 0)
        context.jfifMarker = true;
    // At least 12 bytes are needed so that the transform byte at offset 11 lies inside the
    // payload.
    if (marker == kApp14 && segment.size >= 12 && std::memcmp(segment.data, "Adobe", 5) == 0) {
        context.adobeMarker = true;
        context.adobeTransform = segment.data[11];
    }
}

bool IsStandalone(int marker)
{
    // These markers have no length field: SOI, EOI, RST0 to RST7 and TEM.
    return marker == kSoi || marker == kEoi || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

} // namespace

int ParseMarkers(JpegDecoderContext &context, MarkerPass pass)
{
    for (;;) {
        int marker = 0;
        if (int error = NextMarker(context, marker)) return error;
        // Points at the last 0xFF before the code, because NextMarker leaves the position just
        // after the code.
        const std::size_t markerPosition = context.position - 2; // its 0xFF byte

        if (marker == kEoi) {
            // An image that ends before any scan has produced no pixels.
            if (pass == MarkerPass::Header) return context.frameSeen ? kJpegBadScanSegment : kJpegBadFrameSegment;
            return context.scansDecoded > 0 ? kJpegOk : kJpegBadScanSegment;
        }
        if (IsStandalone(marker)) {
            // A restart marker met between segments still advances the expected restart number,
            // modulo 8.
            if (marker >= 0xD0 && marker <= 0xD7) context.expectedRestart = (context.expectedRestart + 1) & 7;
            continue;
        }

        Segment segment{};
        if (int error = ReadSegment(context, segment)) return error;
        int error = kJpegOk;
        switch (marker) {
        case 0xC0:
        case 0xC1: error = ParseFrame(context, segment, kProcessSequential); break;
        case 0xC2: error = ParseFrame(context, segment, kProcessProgressive); break;
        case 0xC3: error = ParseFrame(context, segment, kProcessLossless); break;
        case kDht: error = ParseHuffmanTables(context, segment); break;
        case kDqt: error = ParseQuantTables(context, segment); break;
        case kDri:
            // The payload is exactly the 16-bit interval in MCUs; zero turns restart handling off
            // in the scan decoder.
            if (segment.size != 2) return kJpegBadSegmentLength;
            context.restartInterval = Read16(segment.data);
            context.restartCounter = context.restartInterval;
            break;
        case kSos:
            error = ParseScan(context, segment);
            if (error) return error;
            if (pass == MarkerPass::Header) {
                // Rewinding to the SOS marker lets a following Decode pass from this position
                // parse the same scan header again.
                context.position = markerPosition;
                return kJpegOk;
            }
            // DecodeScan leaves the position after the entropy-coded data, so the loop resumes at
            // the next marker.
            error = DecodeScan(context);
            if (error) return error;
            ++context.scansDecoded;
            break;
        default:
            // Every other segment is skipped by its length; only APP0 and APP14 are examined.
            NoteApplicationMarker(context, marker, segment);
            break;
        }
        if (error) return error;
    }
}

} // namespace Zivi
