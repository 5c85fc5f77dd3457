// JPEG frames for the benches that decode them: pictures the bench draws, encoded once by
// libjpeg-turbo at quality 85 before anything is measured.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <turbojpeg.h>

namespace BenchSupport {

// count frames of width x height; picture(i) gives the i-th picture as packed 3-byte pixels
// of pixelFormat (TJPF_RGB, TJPF_BGR). A frame that cannot be encoded ends the bench.
template <class Picture>
std::vector<std::vector<unsigned char>> EncodeJpegFrames(
    int count, int width, int height, int pixelFormat, int subsampling, Picture &&picture)
{
    tjhandle encoder = tjInitCompress();
    std::vector<std::vector<unsigned char>> frames;
    for (int i = 0; i < count; ++i) {
        const std::vector<unsigned char> &pixels = picture(i);
        unsigned char *jpeg = nullptr;
        unsigned long size = 0;
        if (tjCompress2(encoder, pixels.data(), width, width * 3, height, pixelFormat, &jpeg, &size,
                subsampling, 85, 0)
            != 0) {
            std::fprintf(stderr, "encode failed: %s\n", tjGetErrorStr2(encoder));
            std::exit(1);
        }
        frames.emplace_back(jpeg, jpeg + size);
        tjFree(jpeg);
    }
    tjDestroy(encoder);
    return frames;
}

} // namespace BenchSupport
