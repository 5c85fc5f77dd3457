// Fuzz target of the MJPG frame decoder. The first input byte chooses the variant (bit 0:
// context with the standard Huffman tables, bit 1: portable primitives, bits 2-3: output
// type 1, 2 or 4); the rest is the frame. Input and output are exact-size heap buffers, so
// any read or write outside them is reported by the address sanitizer.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "media/mjpg/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2) return 0;
    const int selector = data[0];
    const std::vector<std::uint8_t> frame(data + 1, data + size);

    static const int kTypes[4] = {1, 2, 4, 1};
    const int outputType = kTypes[(selector >> 2) & 3];
    if (selector & 2) setenv("DOCUVIO_PORTABLE_PRIMITIVES", "1", 1);
    else unsetenv("DOCUVIO_PORTABLE_PRIMITIVES");

    auto context = (selector & 1) ? Zivi::CreateJpegDecoderContextWithDefaultTables()
                                  : std::make_unique<Zivi::JpegDecoderContext>();

    // First call: a one-byte buffer, to learn the size from the header.
    int width = 0, height = 0;
    auto probe = std::make_unique<std::uint8_t[]>(1);
    Zivi::DecodeJpegFrame(frame.data(), std::ptrdiff_t(frame.size()), probe.get(), 1, &width, &height,
                          outputType, context.get());
    if (width <= 0 || height <= 0) return 0;
    const std::size_t outputSize = Zivi::JpegOutputSize(width, height, outputType);
    if (outputSize > (std::size_t(24) << 20)) return 0; // keeps each run short

    std::vector<std::uint8_t> output(outputSize);
    int decodedWidth = 0, decodedHeight = 0;
    Zivi::DecodeJpegFrame(frame.data(), std::ptrdiff_t(frame.size()), output.data(), output.size(),
                          &decodedWidth, &decodedHeight, outputType, context.get());
    // The same context decodes the frame again: state left from the first decode must not matter.
    Zivi::DecodeJpegFrame(frame.data(), std::ptrdiff_t(frame.size()), output.data(), output.size(),
                          &decodedWidth, &decodedHeight, outputType, context.get());
    return 0;
}
