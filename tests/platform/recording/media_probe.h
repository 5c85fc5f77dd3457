// Reads a media file back through libavformat's own demuxers and libavcodec's decoders (not
// the writer's code), for checking what a recording holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ProbedPacket {
    std::int64_t ptsMs = 0;
    int size = 0;
    bool key = false;
    std::int64_t position = -1; // byte offset of the container packet it starts in
};

// An entry of the seeking index the container holds.
struct ProbedIndexEntry {
    std::int64_t timeMs = 0;
    std::int64_t position = 0;
};

struct ProbedStream {
    std::string codec; // libavcodec's name: "wmv1", "pcm_s16le"...
    bool video = false;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    std::vector<ProbedPacket> packets;
    std::vector<std::uint8_t> bytes; // every packet's data, in order
    std::vector<ProbedIndexEntry> index; // as the container's index gives it
};

struct ProbedFile {
    std::string format;
    double durationSeconds = 0; // as the container states it; -1 when it states none
    std::vector<ProbedStream> streams;
};

// Nothing when libavformat cannot open the file or find its streams.
std::optional<ProbedFile> ProbeFile(const std::string &path);

// Seeks the video stream to the key frame at or before `seconds` and decodes the next
// picture; its time in seconds, or nothing when the seek or decoding fails.
std::optional<double> DecodeAfterSeek(const std::string &path, double seconds);

// Decodes the first picture and returns it as 32-bit BGRx, rows of width * 4 bytes.
std::optional<std::vector<std::uint8_t>> DecodeFirstPicture(
    const std::string &path, int &width, int &height);
