/*
 * Packs each media object into payloads of the packet being filled and writes that packet once the
 * next payload will not fit, the payload limit is reached, the packet has aged past kMaxPacketAge,
 * or Flush is called. WriteHeader must come first so packets follow the header. error_ is shared
 * by every call: after a failed write each later call returns that errno without writing.
 * packetCount_ numbers the packet being filled, which lets WriteObject record the packets a key
 * frame spans.
 */
#include "platform/recording/asf_muxer.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace Platform::Asf {

namespace {

    // Loops because write may accept only part of the buffer; an interrupted call is retried, a
    // zero-byte write becomes EIO so the loop cannot spin, and the result is 0 or the errno.
    int WriteFully(int fd, const std::uint8_t *data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t n = write(fd, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) return EIO;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return 0;
    }

} // namespace

Muxer::Muxer(int fd, std::uint32_t packetSize)
    : fd_(fd)
    , packetSize_(packetSize)
{
    payloads_.reserve(packetSize);
}

int Muxer::WriteHeader(const std::vector<std::uint8_t> &header)
{
    if (error_ == 0) error_ = WriteFully(fd_, header.data(), header.size());
    return error_;
}

std::size_t Muxer::SpaceLeft() const
{
    return packetSize_ - kPacketHeaderSize - payloads_.size();
}

int Muxer::WriteObject(std::uint8_t stream, bool keyFrame, std::uint32_t timeMs,
    std::uint32_t durationMs, const std::uint8_t *data, std::size_t size)
{
    if (error_ != 0) return error_;
    const std::uint8_t objectNumber = objectNumbers_[stream]++;
    const std::uint32_t presentation = timeMs + kPrerollMs;
    const auto objectSize = static_cast<std::uint32_t>(size);
    std::uint64_t firstPacket = packetCount_;
    std::size_t offset = 0;
    do {
        // A new payload needs its header plus at least one data byte; failing that, or at
        // kMaxPayloadsPerPacket payloads, the current packet goes out first.
        if (SpaceLeft() < kPayloadHeaderSize + 1 || payloadCount_ == kMaxPayloadsPerPacket) {
            if (WritePacket() != 0) return error_;
        }
        // Taken after any write above has advanced packetCount_, so firstPacket is the packet
        // holding the object's first fragment.
        if (offset == 0) firstPacket = packetCount_;
        const std::size_t length = std::min(size - offset, SpaceLeft() - kPayloadHeaderSize);
        if (payloadCount_ == 0) {
            firstTime_ = timeMs;
            firstAdded_ = std::chrono::steady_clock::now();
        }
        lastTime_ = std::max(lastTime_, timeMs);
        ++payloadCount_;
        PutU8(payloads_, static_cast<std::uint8_t>(stream | (keyFrame ? kKeyFrameBit : 0)));
        PutU8(payloads_, objectNumber);
        PutU32(payloads_, static_cast<std::uint32_t>(offset));
        // 8 is the byte count of the two 32-bit fields that follow.
        PutU8(payloads_, 8);
        PutU32(payloads_, objectSize);
        PutU32(payloads_, presentation);
        PutU16(payloads_, static_cast<std::uint16_t>(length));
        payloads_.insert(payloads_.end(), data + offset, data + offset + length);
        offset += length;
    } while (offset < size);

    endTimeMs_ = std::max<std::uint64_t>(endTimeMs_, std::uint64_t { presentation } + durationMs);
    if (keyFrame && stream == kVideoStreamNumber)
        index_.AddKeyFrame(presentation, firstPacket, packetCount_);
    // Age runs from the first payload of the packet still being filled; a failure lands in error_
    // and is returned below.
    if (std::chrono::steady_clock::now() - firstAdded_ >= kMaxPacketAge) WritePacket();
    return error_;
}

int Muxer::Flush()
{
    if (error_ == 0 && payloadCount_ > 0) WritePacket();
    return error_;
}

int Muxer::WritePacket()
{
    std::vector<std::uint8_t> packet;
    packet.reserve(packetSize_);
    // SpaceLeft() bytes stay unused; resize below fills them with zeros, so the bytes put before
    // the payloads must total kPacketHeaderSize.
    const auto padding = static_cast<std::uint16_t>(SpaceLeft());
    PutU8(packet, 0x82); // two bytes of error correction data follow
    PutU8(packet, 0);
    PutU8(packet, 0);
    PutU8(packet, 0x11); // multiple payloads, WORD padding length
    PutU8(packet, 0x5D);
    PutU16(packet, padding);
    PutU32(packet, firstTime_);
    // Span of payload times, capped to 16 bits: first 1000 and last 70000 give 69000, stored as
    // 65535.
    PutU16(packet,
        static_cast<std::uint16_t>(std::min<std::uint32_t>(lastTime_ - firstTime_, 0xFFFF)));
    PutU8(packet, static_cast<std::uint8_t>(0x80 | payloadCount_)); // WORD payload lengths
    packet.insert(packet.end(), payloads_.begin(), payloads_.end());
    packet.resize(packetSize_, 0);

    // State is reset before the write, so a failed packet's payloads are dropped; packetCount_
    // counts only packets that reached the file.
    payloads_.clear();
    payloadCount_ = 0;
    lastTime_ = 0;
    error_ = WriteFully(fd_, packet.data(), packet.size());
    if (error_ == 0) ++packetCount_;
    return error_;
}

} // namespace Platform::Asf
