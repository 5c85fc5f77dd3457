// Test pictures, encoded with the reference library's encoder, and the reference decoder.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace MjpgTest {

enum class Sampling { S444, S422, S420, Grey, Rgb };

struct EncodeOptions {
    int width = 64;
    int height = 48;
    Sampling sampling = Sampling::S420;
    int quality = 90;
    int restartInterval = 0; // in MCUs
    bool progressive = false;
    // When the first is non-zero: the horizontal and vertical sampling factors of each
    // component (only the first for Grey), in place of those the sampling names.
    std::array<std::array<int, 2>, 3> factors{};
};

// A picture with smooth gradients, sharp edges and noise, so every coefficient range is used.
std::vector<std::uint8_t> MakeRgbPicture(int width, int height, unsigned seed = 1);

// A JPEG (with JFIF or, for Rgb, Adobe marker) of MakeRgbPicture or of the given RGB pixels.
std::vector<std::uint8_t> EncodeJpeg(const EncodeOptions &options);
std::vector<std::uint8_t> EncodeJpeg(const EncodeOptions &options, const std::vector<std::uint8_t> &rgb);

// Reference decode to B, G, R rows of width * 3 bytes.
std::vector<std::uint8_t> ReferenceDecodeBgr(const std::vector<std::uint8_t> &jpeg, int &width, int &height);

// Reference decode to the Y plane only.
std::vector<std::uint8_t> ReferenceDecodeLuma(const std::vector<std::uint8_t> &jpeg, int width, int height);

// Marker segment helpers on an encoded stream: the offset of the first marker with this
// code (its 0xFF byte), or -1; and the stream without every segment of that code.
long FindMarker(const std::vector<std::uint8_t> &jpeg, int code);
std::vector<std::uint8_t> RemoveSegments(const std::vector<std::uint8_t> &jpeg, int code);

} // namespace MjpgTest
