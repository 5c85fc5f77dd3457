// Scan decoding for the sequential process, one MCU row at a time: each MCU Huffman-decoded
// into the coefficient buffer and at once dequantised and inverse transformed into the
// component planes, then, one MCU row behind, chroma upsampling and colour conversion into
// the destination.
//
// The planes hold three MCU rows of every component (the row being decoded and the two before
// it), so that the triangle filter of a row can look at the last chroma line of the row above
// and the first chroma line of the row below.
//
// Each component is stretched to the full image by the ratio of the largest sampling factors
// to its own: by two with the triangle filter (horizontally only while the component is more
// than two samples wide), by any other whole ratio by replicating samples.
#include <algorithm>
#include <cstring>

#include "media/mjpg/jpeg_decoder_internal.h"

namespace Zivi {

namespace {

constexpr int kSlots = 3;

enum class Upsampling { None, H2V1, H1V2, H2V2, Replicate };

struct PlaneLayout {
    std::size_t offset;    // into context.planes
    std::size_t stride;    // bytes per line
    int linesPerMcuRow;    // 8 * vertical sampling factor
    std::size_t slotBytes; // one MCU row
    int width;             // samples that belong to the image
    int height;
    Upsampling upsampling;
    int horizontalRatio; // full-size samples per sample of this plane
    int verticalRatio;
};

class ScanDecoder {
public:
    explicit ScanDecoder(JpegDecoderContext &context) : m_context(context) {}

    int Run();

private:
    int Check();
    int Prepare();
    int DecodeMcuRow(int mcuRow);
    int Restart();
    void TransformMcu(int slot, int mcu);
    void EmitMcuRow(int mcuRow);
    void EmitRow(int y, const std::uint8_t *const rows[3]);
    const std::uint8_t *FullSizeRow(int component, int y);

    const std::uint8_t *Line(int component, int line) const
    {
        const PlaneLayout &plane = m_planes[component];
        const int slot = (line / plane.linesPerMcuRow) % kSlots;
        return m_context.planes.data() + plane.offset + std::size_t(slot) * plane.slotBytes
            + std::size_t(line % plane.linesPerMcuRow) * plane.stride;
    }

    JpegDecoderContext &m_context;
    Imaging::BitReader m_reader;
    const std::uint8_t *m_end = nullptr;
    PlaneLayout m_planes[4]{};
    int m_blocksPerMcu = 0;
    std::uint8_t *m_upsampled[3]{};         // full-width rows of stretched components
    std::uint8_t *m_neutral = nullptr;      // a row of 128 (chroma of a grey image)
    std::vector<std::uint16_t> m_chromaSums; // vertical pairing for output type 2
};

int ScanDecoder::Check()
{
    JpegDecoderContext &c = m_context;
    // Progressive and lossless scans, and four-component (CMYK, YCCK) images, are refused.
    if (c.process != kProcessSequential) return kJpegNotSupported;
    const int space = c.jpegColourSpace;
    const bool known = (space == kColourGrey && c.componentCount == 1)
        || ((space == kColourYCbCr || space == kColourRgb) && c.componentCount == 3);
    if (!known) return kJpegNotSupported;
    if (space == kColourRgb && c.outputType != 1) return kJpegNotSupported;
    int blocksPerMcu = 0;
    for (int i = 0; i < c.componentCount; ++i) {
        const JpegComponent &component = c.components[i];
        // Factors that do not divide the largest would need fractional stretching.
        if (component.upsampleHorizontal == 0 || component.upsampleVertical == 0) return kJpegNotSupported;
        blocksPerMcu += component.horizontal * component.vertical;
    }
    if (blocksPerMcu > 10) return kJpegBadSamplingFactors; // the limit of an interleaved MCU
    for (int i = 0; i < c.scanComponentCount; ++i) {
        const JpegComponent &component = c.components[c.scanComponents[i]];
        if (component.dcTable > 3 || component.acTable > 3 || !c.dcDefined[component.dcTable]
            || !c.acDefined[component.acTable])
            return kJpegBadHuffmanTable;
        if (!c.quantDefined[component.quantSelector]) return kJpegBadQuantSegment;
    }
    return kJpegOk;
}

int ScanDecoder::Prepare()
{
    JpegDecoderContext &c = m_context;
    m_blocksPerMcu = 0;
    for (int i = 0; i < c.componentCount; ++i) m_blocksPerMcu += c.components[i].horizontal * c.components[i].vertical;

    std::size_t planeBytes = 0;
    for (int i = 0; i < c.componentCount; ++i) {
        const JpegComponent &component = c.components[i];
        PlaneLayout &plane = m_planes[i];
        plane.offset = planeBytes;
        plane.stride = std::size_t(c.mcusPerRow) * 8 * std::size_t(component.horizontal);
        plane.linesPerMcuRow = 8 * component.vertical;
        plane.slotBytes = plane.stride * std::size_t(plane.linesPerMcuRow);
        plane.width = (c.width * component.horizontal + c.maxHorizontal - 1) / c.maxHorizontal;
        plane.height = (c.height * component.vertical + c.maxVertical - 1) / c.maxVertical;
        plane.horizontalRatio = component.upsampleHorizontal;
        plane.verticalRatio = component.upsampleVertical;
        const int ratio = plane.horizontalRatio * 10 + plane.verticalRatio;
        plane.upsampling = ratio == 11       ? Upsampling::None
            : ratio == 12                    ? Upsampling::H1V2
            : ratio == 21 && plane.width > 2 ? Upsampling::H2V1
            : ratio == 22 && plane.width > 2 ? Upsampling::H2V2
                                             : Upsampling::Replicate;
        planeBytes += plane.slotBytes * kSlots;
    }

    const auto blocks = std::size_t(m_blocksPerMcu);
    c.coefficients.resize(blocks * 64);
    c.blockHasAc.resize(blocks);
    c.planes.resize(planeBytes);
    const std::size_t rowBytes = std::size_t(c.paddedWidth) + 32;
    c.rowBuffers.resize(rowBytes * 4);
    for (int i = 0; i < 3; ++i) m_upsampled[i] = c.rowBuffers.data() + rowBytes * std::size_t(i);
    m_neutral = c.rowBuffers.data() + rowBytes * 3;
    std::memset(m_neutral, 128, rowBytes);
    if (c.outputType == 2) m_chromaSums.assign(std::size_t((c.width + 1) / 2) * 2, 0);
    return kJpegOk;
}

int ScanDecoder::Restart()
{
    JpegDecoderContext &c = m_context;
    m_reader.DiscardBits();
    const std::uint8_t *p = m_reader.Position();
    for (;;) {
        while (p < m_end && *p != 0xFF) ++p;
        while (p < m_end && *p == 0xFF) ++p;
        if (p >= m_end) return kJpegBufferTooSmall;
        const int code = *p++;
        if (code == 0x00) continue;
        if (code != 0xD0 + c.expectedRestart) return kJpegWrongRestartMarker;
        break;
    }
    c.expectedRestart = (c.expectedRestart + 1) & 7;
    m_reader.Start(p, m_end);
    for (int i = 0; i < c.componentCount; ++i) c.components[i].dcPredictor = 0;
    return kJpegOk;
}

int ScanDecoder::DecodeMcuRow(int mcuRow)
{
    JpegDecoderContext &c = m_context;
    const int slot = mcuRow % kSlots;
    // The reader's state in locals (registers) for the row; back in the reader around a restart.
    Imaging::BitState state = m_reader.State();
    const std::uint8_t *const end = m_reader.End();
    for (int mcu = 0; mcu < c.mcusPerRow; ++mcu) {
        if (c.restartInterval) {
            if (c.restartCounter == 0) {
                m_reader.SetState(state);
                if (int error = Restart()) return error;
                state = m_reader.State();
                c.restartCounter = c.restartInterval;
            }
            --c.restartCounter;
        }
        // The blocks are zero: cleared at the start of the scan, and again by the transform of
        // the MCU before as it finishes with each block.
        std::int16_t *block = c.coefficients.data();
        std::uint8_t *hasAc = c.blockHasAc.data();
        for (int i = 0; i < c.scanComponentCount; ++i) {
            JpegComponent &component = c.components[c.scanComponents[i]];
            const Imaging::HuffmanTable &dc = *c.dcCurrent[component.dcTable];
            const Imaging::HuffmanTable &ac = *c.acCurrent[component.acTable];
            const int count = component.horizontal * component.vertical;
            for (int b = 0; b < count; ++b) {
                *hasAc++ = Imaging::DecodeHuffmanBlock(state, end, dc, ac, component.dcPredictor, block);
                block += 64;
            }
        }
        // Transformed at once, while the coefficients are in the cache.
        TransformMcu(slot, mcu);
    }
    m_reader.SetState(state);
    return kJpegOk;
}

void ScanDecoder::TransformMcu(int slot, int mcu)
{
    JpegDecoderContext &c = m_context;
    const Imaging::InverseDctFunction inverseDct = c.primitives->inverseDct;
    std::int16_t *block = c.coefficients.data();
    const std::uint8_t *hasAc = c.blockHasAc.data();
    for (int i = 0; i < c.scanComponentCount; ++i) {
        const int index = c.scanComponents[i];
        const JpegComponent &component = c.components[index];
        const PlaneLayout &plane = m_planes[index];
        const std::uint16_t *quant = c.quant[component.quantSelector];
        std::uint8_t *base = c.planes.data() + plane.offset + std::size_t(slot) * plane.slotBytes
            + std::size_t(mcu) * 8 * std::size_t(component.horizontal);
        const auto stride = static_cast<std::ptrdiff_t>(plane.stride);
        for (int by = 0; by < component.vertical; ++by) {
            for (int bx = 0; bx < component.horizontal; ++bx) {
                std::uint8_t *out = base + std::size_t(by) * 8 * plane.stride + std::size_t(bx) * 8;
                // Each block is cleared for the next MCU.
                if (*hasAc) {
                    inverseDct(block, quant, out, stride);
                    // Sixteen bytes a store: one whole-block memset becomes a slow string store.
                    for (int k = 0; k < 64; k += 8) std::memset(block + k, 0, 8 * sizeof(std::int16_t));
                } else {
                    Imaging::InverseDctDcOnly(block[0], quant[0], out, stride);
                    block[0] = 0;
                }
                block += 64;
                ++hasAc;
            }
        }
    }
}

// Line y of the image for one component, stretched to full size when it has to be.
const std::uint8_t *ScanDecoder::FullSizeRow(int component, int y)
{
    const PlaneLayout &plane = m_planes[component];
    const Imaging::JpegPrimitives &primitives = *m_context.primitives;
    std::uint8_t *out = m_upsampled[component];
    // The line above an upper output row, below a lower one, repeated at the plane's edges.
    const auto farther = [&](int nearer) {
        return Line(component, std::clamp((y & 1) ? nearer + 1 : nearer - 1, 0, plane.height - 1));
    };
    switch (plane.upsampling) {
    case Upsampling::None: return Line(component, y);
    case Upsampling::H2V1: primitives.upsampleH2V1(Line(component, y), plane.width, out); return out;
    case Upsampling::H1V2:
        primitives.upsampleH1V2(Line(component, y / 2), farther(y / 2), plane.width, (y & 1) != 0, out);
        return out;
    case Upsampling::H2V2: primitives.upsampleH2V2(Line(component, y / 2), farther(y / 2), plane.width, out); return out;
    case Upsampling::Replicate: break;
    }
    const std::uint8_t *line = Line(component, y / plane.verticalRatio);
    if (plane.horizontalRatio == 1) return line;
    Imaging::UpsampleRowReplicate(line, plane.width, plane.horizontalRatio, out);
    return out;
}

void ScanDecoder::EmitMcuRow(int mcuRow)
{
    JpegDecoderContext &c = m_context;
    const int first = mcuRow * c.mcuHeight;
    const int last = std::min(c.height, first + c.mcuHeight);
    for (int y = first; y < last; ++y) {
        const std::uint8_t *rows[3] = {m_neutral, m_neutral, m_neutral};
        for (int i = 0; i < c.componentCount; ++i) rows[i] = FullSizeRow(i, y);
        EmitRow(y, rows);
    }
}

void ScanDecoder::EmitRow(int y, const std::uint8_t *const rows[3])
{
    JpegDecoderContext &c = m_context;
    const int width = c.width;
    std::uint8_t *out = c.destination + std::size_t(y) * c.destinationRowBytes;
    if (c.outputType == 1) {
        switch (c.jpegColourSpace) {
        case kColourGrey: Imaging::GreyToBgrRow(rows[0], width, out); break;
        case kColourRgb: Imaging::RgbToBgrRow(rows[0], rows[1], rows[2], width, out); break;
        default: c.primitives->yccToBgr(rows[0], rows[1], rows[2], width, out); break;
        }
        return;
    }

    const int chromaWidth = (width + 1) / 2;
    // Horizontal pair sums of Cb and Cr (the last sample doubled for an odd width).
    auto pairSum = [&](const std::uint8_t *row, int i) {
        const int left = row[2 * i];
        const int right = 2 * i + 1 < width ? row[2 * i + 1] : left;
        return left + right;
    };
    if (c.outputType == 4) {
        for (int i = 0; i < chromaWidth; ++i) {
            const int second = 2 * i + 1 < width ? 2 * i + 1 : 2 * i;
            out[4 * i + 0] = rows[0][2 * i];
            out[4 * i + 1] = static_cast<std::uint8_t>((pairSum(rows[1], i) + 1) >> 1);
            out[4 * i + 2] = rows[0][second];
            out[4 * i + 3] = static_cast<std::uint8_t>((pairSum(rows[2], i) + 1) >> 1);
        }
        return;
    }

    // Output type 2: planar 4:2:0, chroma averaged over 2 x 2 samples.
    std::memcpy(out, rows[0], std::size_t(width));
    const int chromaHeight = (c.height + 1) / 2;
    std::uint8_t *cbPlane = c.destination + std::size_t(width) * std::size_t(c.height);
    std::uint8_t *crPlane = cbPlane + std::size_t(chromaWidth) * std::size_t(chromaHeight);
    std::uint8_t *cbRow = cbPlane + std::size_t(y / 2) * std::size_t(chromaWidth);
    std::uint8_t *crRow = crPlane + std::size_t(y / 2) * std::size_t(chromaWidth);
    std::uint16_t *cbSums = m_chromaSums.data();
    std::uint16_t *crSums = cbSums + chromaWidth;
    const bool upper = (y & 1) == 0;
    const bool lastRow = y + 1 == c.height;
    for (int i = 0; i < chromaWidth; ++i) {
        const int cb = pairSum(rows[1], i), cr = pairSum(rows[2], i);
        if (upper && !lastRow) {
            cbSums[i] = static_cast<std::uint16_t>(cb);
            crSums[i] = static_cast<std::uint16_t>(cr);
        } else if (upper) { // an odd height's last row pairs with itself
            cbRow[i] = static_cast<std::uint8_t>((2 * cb + 2) >> 2);
            crRow[i] = static_cast<std::uint8_t>((2 * cr + 2) >> 2);
        } else {
            cbRow[i] = static_cast<std::uint8_t>((cbSums[i] + cb + 2) >> 2);
            crRow[i] = static_cast<std::uint8_t>((crSums[i] + cr + 2) >> 2);
        }
    }
}

int ScanDecoder::Run()
{
    JpegDecoderContext &c = m_context;
    if (int error = Check()) return error;
    if (int error = Prepare()) return error;

    m_end = c.input + c.inputSize;
    m_reader.Start(c.input + c.position, m_end);
    std::memset(c.coefficients.data(), 0, c.coefficients.size() * sizeof(std::int16_t));
    for (int i = 0; i < c.componentCount; ++i) c.components[i].dcPredictor = 0;
    c.restartCounter = c.restartInterval;
    c.expectedRestart = 0;

    for (int mcuRow = 0; mcuRow < c.mcusPerColumn; ++mcuRow) {
        if (int error = DecodeMcuRow(mcuRow)) return error;
        // Past the end of the input the rest would decode from zero bits only to fail at the
        // missing end marker: fail now instead.
        if (m_reader.Exhausted()) return kJpegBufferTooSmall;
        if (mcuRow > 0) EmitMcuRow(mcuRow - 1);
    }
    EmitMcuRow(c.mcusPerColumn - 1);
    c.position = std::size_t(m_reader.Position() - c.input);
    return kJpegOk;
}

} // namespace

int DecodeScan(JpegDecoderContext &context)
{
    ScanDecoder decoder(context);
    return decoder.Run();
}

} // namespace Zivi
