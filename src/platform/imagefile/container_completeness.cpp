#include "platform/imagefile/container_completeness.h"

#include <cstdint>
#include <cstdlib>

namespace Platform {

namespace {

std::uint32_t Little16(const QByteArray &d, qsizetype at)
{
    return static_cast<std::uint8_t>(d[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at + 1])) << 8;
}

std::uint32_t Little32(const QByteArray &d, qsizetype at) { return Little16(d, at) | Little16(d, at + 2) << 16; }

bool JpegComplete(const QByteArray &data)
{
    // Markers cannot occur inside entropy-coded data (0xFF is stuffed there), so the last
    // start-of-scan marker belongs to the last scan, which must be followed by the end marker.
    const qsizetype scan = data.lastIndexOf(QByteArray("\xFF\xDA", 2));
    if (scan < 0) return false;
    return data.indexOf(QByteArray("\xFF\xD9", 2), scan) > scan;
}

bool BmpComplete(const QByteArray &data)
{
    if (data.size() < 26) return false;
    const std::uint64_t pixelOffset = Little32(data, 10);
    const std::uint32_t headerSize = Little32(data, 14);
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        width = Little16(data, 18);
        height = Little16(data, 20);
        bitsPerPixel = Little16(data, 24);
    } else {
        if (data.size() < 34) return false;
        width = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(Little32(data, 18))));
        height = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(Little32(data, 22))));
        bitsPerPixel = Little16(data, 28);
        compression = Little32(data, 30);
    }
    // Run-length and embedded compressions have no fixed size to check.
    if (compression != 0 && compression != 3) return true;
    const std::uint64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
    return pixelOffset + stride * height <= static_cast<std::uint64_t>(data.size());
}

} // namespace

bool LooksComplete(const QByteArray &data)
{
    if (data.startsWith(QByteArray("\xFF\xD8", 2))) return JpegComplete(data);
    if (data.startsWith("BM")) return BmpComplete(data);
    if (data.startsWith("GIF8")) return data.endsWith(';');
    return true;
}

} // namespace Platform
