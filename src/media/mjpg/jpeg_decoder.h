// The MJPG frame decoder: one complete JPEG image (sequential Huffman process, 8-bit
// samples) into a caller's pixel buffer.
//
// Output types:
//   1 (and any value other than 2 and 4): 24-bit pixels B, G, R, rows of width * 3 bytes
//     with no padding; the output size must be width * height * 3.
//   2: planar YCbCr 4:2:0: the Y plane (width * height), then the Cb and the Cr plane of
//     ((width + 1) / 2) * ((height + 1) / 2) samples each (width * height * 3 / 2 bytes for
//     even sizes).
//   4: packed YCbCr 4:2:2 in the order Y0 Cb Y1 Cr, rows of ((width + 1) / 2) * 4 bytes
//     (width * height * 2 bytes for even widths).
//
// Supported: 8-bit sequential Huffman frames, grey or three components (YCbCr, or RGB with
// the Adobe marker), with or without restart intervals, in any sampling layout whose factors
// (1 to 4) each divide the largest: 4:4:4, 4:2:2 and 4:2:0 however the factors express them
// (2x1/1x1 or 2x2/1x2, ...), 4:4:0, 4:1:1 and the rest; every component is stretched to full
// size. Layouts whose factors do not divide the largest, progressive and lossless frames,
// four-component (CMYK, YCCK) frames and RGB frames for output types 2 and 4 are refused with
// "not supported"; an interleaved MCU of more than ten blocks with "bad sampling factors".
//
// The decoder reads nothing outside the input and writes nothing outside the output buffer,
// whatever the input holds. Entropy-coded data that ends early decodes as zero bits; a stream
// without its end marker fails with "buffer too small".
//
// DOCUVIO_PORTABLE_PRIMITIVES=1 in the environment when a context makes its first decode
// gives that context the portable primitives instead of the processor-specific ones.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/mjpg/jpeg_decoder_context.h"

namespace Zivi {

// Decodes input into output. Returns 0 on success, 1 on failure; the detailed code is kept
// in context->lastError. width and height are set from the frame header as soon as it has
// been read, even when the output size then does not fit.
int DecodeJpegFrame(const std::uint8_t *input, std::ptrdiff_t inputLength, std::uint8_t *output,
                    std::size_t outputSize, int *width, int *height, int outputType,
                    JpegDecoderContext *context);

// The text of a decoder error code ("no error", "not supported", ...; "unknown code" for any
// other value).
const char *JpegErrorText(int code);

// The output size DecodeJpegFrame expects for an image of the given size and output type.
std::size_t JpegOutputSize(int width, int height, int outputType);

} // namespace Zivi
