/*
 * Makes test pictures, turns them into JPEG streams with libjpeg and decodes streams with
 * TurboJPEG as the reference. The one-argument EncodeJpeg draws its picture with MakeRgbPicture
 * and passes it to the two-argument form. ReferenceDecodeBgr reads the frame size with FindMarker
 * before it decodes. RemoveSegments calls FindMarker again after each cut. Reference decode
 * failures are thrown as std::runtime_error with the library's message.
 */
#include "test_jpeg_images.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>
#include <turbojpeg.h>

namespace MjpgTest {

std::vector<std::uint8_t> MakeRgbPicture(int width, int height, unsigned seed)
{
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    // A zero seed still starts at 1.
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each pixel takes one linear congruential step. Its top 5 bits, minus 16, give noise
            // from -16 to 15.
            state = state * 1664525u + 1013904223u;
            const int noise = int(state >> 27) - 16;
            // Cells of 7 x 5 pixels form diagonal bands, and every third band is a flat green of
            // 230 that makes sharp edges.
            const bool edge = ((x / 7) + (y / 5)) % 3 == 0;
            std::uint8_t *p = &rgb[(std::size_t(y) * width + x) * 3];
            // max(1, width - 1) avoids division by zero at width 1. At width 64, x = 63 gives 255
            // before noise.
            const int r = x * 255 / std::max(1, width - 1) + noise;
            const int g = edge ? 230 : y * 255 / std::max(1, height - 1) - noise;
            const int b = ((x + y) * 3) % 256;
            // Noise can push the ramps past 0 or 255, so they are clamped.
            p[0] = std::uint8_t(std::clamp(r, 0, 255));
            p[1] = std::uint8_t(std::clamp(g, 0, 255));
            p[2] = std::uint8_t(std::clamp(b, 0, 255));
        }
    }
    return rgb;
}

std::vector<std::uint8_t> EncodeJpeg(const EncodeOptions &options)
{
    return EncodeJpeg(options, MakeRgbPicture(options.width, options.height));
}

std::vector<std::uint8_t> EncodeJpeg(const EncodeOptions &options, const std::vector<std::uint8_t> &rgb)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);

    const bool grey = options.sampling == Sampling::Grey;
    // The copy is needed because grey encoding replaces the source with one luma byte per pixel.
    std::vector<std::uint8_t> source = rgb;
    if (grey) {
        source.resize(std::size_t(options.width) * options.height);
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = std::uint8_t((rgb[3 * i] * 77 + rgb[3 * i + 1] * 150 + rgb[3 * i + 2] * 29) >> 8);
    }
    cinfo.image_width = JDIMENSION(options.width);
    cinfo.image_height = JDIMENSION(options.height);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads input_components and in_color_space, so both must be set before it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    // jpeg_set_colorspace resets the components' sampling factors, so the factors are written
    // after it.
    if (options.sampling == Sampling::Rgb) jpeg_set_colorspace(&cinfo, JCS_RGB);
    if (!grey) {
        // S422 gives luma 2 x 1, S420 gives 2 x 2, and S444 and Rgb give 1 x 1, with chroma always
        // 1 x 1.
        const int h = options.sampling == Sampling::S422 || options.sampling == Sampling::S420 ? 2 : 1;
        const int v = options.sampling == Sampling::S420 ? 2 : 1;
        cinfo.comp_info[0].h_samp_factor = h;
        cinfo.comp_info[0].v_samp_factor = v;
        for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    // Explicit factors replace the named ones. Grey has one component, so only factors[0] is used.
    if (options.factors[0][0] != 0) {
        for (int c = 0; c < cinfo.num_components; ++c) {
            cinfo.comp_info[c].h_samp_factor = options.factors[std::size_t(c)][0];
            cinfo.comp_info[c].v_samp_factor = options.factors[std::size_t(c)][1];
        }
    }
    cinfo.restart_interval = static_cast<unsigned>(options.restartInterval);
    if (options.progressive) jpeg_simple_progression(&cinfo);

    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t rowBytes = std::size_t(options.width) * (grey ? 1 : 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = source.data() + rowBytes * cinfo.next_scanline;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied before the compressor and the library's buffer are released.
    std::vector<std::uint8_t> jpeg(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return jpeg;
}

std::vector<std::uint8_t> ReferenceDecodeBgr(const std::vector<std::uint8_t> &jpeg, int &width, int &height)
{
    // The size from the frame header: the reference's header call refuses sampling layouts
    // outside its named set, which its decode call handles all the same.
    long sof = -1;
    // The baseline, extended and progressive frame headers are tried in that order until one is
    // found before the first scan.
    for (int code = 0xC0; code <= 0xC2 && sof < 0; ++code) sof = FindMarker(jpeg, code);
    // Offset 8 must exist: two marker bytes, two length bytes, precision, then height and width.
    if (sof < 0 || std::size_t(sof) + 9 > jpeg.size()) throw std::runtime_error("no frame header");
    // Height and width are big-endian, at offsets 5-6 and 7-8 from the 0xFF.
    height = (jpeg[std::size_t(sof) + 5] << 8) | jpeg[std::size_t(sof) + 6];
    width = (jpeg[std::size_t(sof) + 7] << 8) | jpeg[std::size_t(sof) + 8];
    tjhandle handle = tjInitDecompress();
    std::vector<std::uint8_t> bgr(std::size_t(width) * height * 3);
    if (tjDecompress2(handle, jpeg.data(), jpeg.size(), bgr.data(), width, width * 3, height, TJPF_BGR, 0) != 0) {
        // The message is copied before the handle that owns it is destroyed.
        const std::string error = tjGetErrorStr2(handle);
        tjDestroy(handle);
        throw std::runtime_error(error);
    }
    tjDestroy(handle);
    return bgr;
}

std::vector<std::uint8_t> ReferenceDecodeLuma(const std::vector<std::uint8_t> &jpeg, int width, int height)
{
    // The reference pads its planes to whole sampling units: room for that, then cropped.
    const int stride = width + 16;
    const std::size_t planeSize = std::size_t(stride) * std::size_t(height + 16);
    tjhandle handle = tjInitDecompress();
    std::vector<std::uint8_t> y(planeSize), u(planeSize), v(planeSize);
    unsigned char *planes[3] = {y.data(), u.data(), v.data()};
    int strides[3] = {stride, stride, stride};
    if (tjDecompressToYUVPlanes(handle, jpeg.data(), jpeg.size(), planes, width, strides, height, 0) != 0)
        throw std::runtime_error(tjGetErrorStr2(handle));
    tjDestroy(handle);
    std::vector<std::uint8_t> luma(std::size_t(width) * std::size_t(height));
    // Only width bytes of each padded row are kept.
    for (int row = 0; row < height; ++row)
        std::copy_n(y.begin() + long(row) * stride, width, luma.begin() + long(row) * width);
    return luma;
}

long FindMarker(const std::vector<std::uint8_t> &jpeg, int code)
{
    // Walks the segments from SOI up to the first scan (and the scan header itself).
    std::size_t pos = 2;
    // The walk stops at a byte other than 0xFF, or when fewer than 4 bytes remain for a marker and
    // its length.
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        const int marker = jpeg[pos + 1];
        if (marker == code) return long(pos);
        // The match test comes first, so the scan header itself can be found. The entropy data
        // after it is never walked.
        if (marker == 0xDA) break;
        // The length counts itself but not the marker. A length of 17 moves pos on by 19.
        pos += 2 + ((std::size_t(jpeg[pos + 2]) << 8) | jpeg[pos + 3]);
    }
    return -1;
}

std::vector<std::uint8_t> RemoveSegments(const std::vector<std::uint8_t> &jpeg, int code)
{
    std::vector<std::uint8_t> out = jpeg;
    // Erasing shifts later offsets, so the search restarts from the start each time. Segments of
    // the code after the first scan header stay in place.
    for (long at = FindMarker(out, code); at >= 0; at = FindMarker(out, code)) {
        const std::size_t length = 2 + ((std::size_t(out[at + 2]) << 8) | out[at + 3]);
        out.erase(out.begin() + at, out.begin() + at + long(length));
    }
    return out;
}

} // namespace MjpgTest
