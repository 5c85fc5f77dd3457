// Packs media objects into the fixed-size data packets of an ASF file and writes each packet
// to the file descriptor as soon as it is complete, with no buffering in between, so a
// process killed at any moment leaves every complete packet in the file. A packet that is
// not full is written anyway once its first payload has waited kMaxPacketAge, checked on
// every write; the packets then carry padding. Not thread-safe: the recording writer
// serialises its calls.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/recording/asf_layout.h"

namespace Platform::Asf {

class Muxer {
public:
    static constexpr std::chrono::milliseconds kMaxPacketAge { 500 };

    Muxer(int fd, std::uint32_t packetSize);

    // Writes the header (BuildHeader) at the start of the file. Returns 0 or an errno.
    int WriteHeader(const std::vector<std::uint8_t> &header);

    // Adds one media object (a video frame or a run of audio samples) at timeMs from the
    // start of its stream, lasting durationMs; it is split over packets as needed. Returns
    // 0 or the errno of a failed packet write; after a failure every call returns it again.
    int WriteObject(std::uint8_t stream, bool keyFrame, std::uint32_t timeMs,
        std::uint32_t durationMs, const std::uint8_t *data, std::size_t size);

    // Writes the packet being filled, if it holds anything.
    int Flush();

    std::uint64_t PacketCount() const { return packetCount_; }
    FileTotals Totals() const { return { packetCount_, endTimeMs_ }; }
    const IndexBuilder &Index() const { return index_; }

private:
    std::size_t SpaceLeft() const;
    int WritePacket();

    int fd_;
    std::uint32_t packetSize_;
    int error_ = 0;
    std::uint64_t packetCount_ = 0;
    std::uint64_t endTimeMs_ = kPrerollMs;
    IndexBuilder index_;

    // The packet being filled: its payloads (headers and data), their count and times.
    std::vector<std::uint8_t> payloads_;
    int payloadCount_ = 0;
    std::uint32_t firstTime_ = 0;
    std::uint32_t lastTime_ = 0;
    std::chrono::steady_clock::time_point firstAdded_;
    std::vector<std::uint8_t> objectNumbers_ = std::vector<std::uint8_t>(128, 0);
};

} // namespace Platform::Asf
