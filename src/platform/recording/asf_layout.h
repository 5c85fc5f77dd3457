// The parts of the ASF container the recording writer produces and the repair reads back:
// object identifiers, little-endian field access, the header built for a video stream and
// an optional PCM audio stream, the layout of the data packets, and the simple index.
//
// Every data packet the writer makes has the same form: three bytes of error correction
// data, length flags 0x11 (multiple payloads, a WORD padding length), property flags 0x5D
// (BYTE replicated data length, DWORD offset into the media object, BYTE media object
// number, BYTE stream number), the padding length, send time (ms) and duration (ms), then a
// payload count byte (WORD payload lengths) and the payloads, each with eight bytes of
// replicated data (media object size and presentation time in ms, preroll included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/guid.h"

namespace Platform::Asf {

inline constexpr GUID kHeaderObject = MakeGuid("75B22630-668E-11CF-A6D9-00AA0062CE6C");
inline constexpr GUID kDataObject = MakeGuid("75B22636-668E-11CF-A6D9-00AA0062CE6C");
inline constexpr GUID kSimpleIndexObject = MakeGuid("33000890-E5B1-11CF-89F4-00A0C90349CB");
inline constexpr GUID kFilePropertiesObject = MakeGuid("8CABDCA1-A947-11CF-8EE4-00C00C205365");
inline constexpr GUID kStreamPropertiesObject = MakeGuid("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
inline constexpr GUID kHeaderExtensionObject = MakeGuid("5FBF03B5-A92E-11CF-8EE3-00C00C205365");
inline constexpr GUID kHeaderExtensionReserved = MakeGuid("ABD3D211-A9BA-11CF-8EE6-00C00C205365");
inline constexpr GUID kAudioMedia = MakeGuid("F8699E40-5B4D-11CF-A8FD-00805F5C442B");
inline constexpr GUID kVideoMedia = MakeGuid("BC19EFC0-5B4D-11CF-A8FD-00805F5C442B");
inline constexpr GUID kNoErrorCorrection = MakeGuid("20FB5700-5B55-11CF-A8FD-00805F5C442B");

inline constexpr std::size_t kGuidSize = 16;
inline constexpr std::size_t kObjectHeaderSize = 24; // identifier and 64-bit size
inline constexpr std::size_t kDataObjectHeaderSize = 50;
inline constexpr std::uint32_t kPrerollMs = 3100;
// The size of every data packet the writer makes.
inline constexpr std::uint32_t kPacketSize = 3200;
inline constexpr std::int64_t kIndexInterval = 10'000'000; // one index entry per second

// Data packet layout (see above).
inline constexpr std::size_t kPacketHeaderSize = 14;
inline constexpr std::size_t kPayloadHeaderSize = 17;
inline constexpr int kMaxPayloadsPerPacket = 63;
inline constexpr std::uint8_t kKeyFrameBit = 0x80;

// File properties flags.
inline constexpr std::uint32_t kFlagBroadcast = 0x01;
inline constexpr std::uint32_t kFlagSeekable = 0x02;

// Little-endian writing into a byte vector.
void PutU8(std::vector<std::uint8_t> &out, std::uint8_t value);
void PutU16(std::vector<std::uint8_t> &out, std::uint16_t value);
void PutU32(std::vector<std::uint8_t> &out, std::uint32_t value);
void PutU64(std::vector<std::uint8_t> &out, std::uint64_t value);
void PutGuid(std::vector<std::uint8_t> &out, const GUID &guid);
void SetU32(std::uint8_t *at, std::uint32_t value);
void SetU64(std::uint8_t *at, std::uint64_t value);
std::uint16_t GetU16(const std::uint8_t *at);
std::uint32_t GetU32(const std::uint8_t *at);
std::uint64_t GetU64(const std::uint8_t *at);
GUID GetGuid(const std::uint8_t *at);

struct VideoLayout {
    int width = 0;
    int height = 0;
    std::uint32_t fourcc = 0;
    std::uint32_t bitRate = 0;
    std::vector<std::uint8_t> extraData;
};

struct AudioLayout {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    int BlockAlign() const { return channels * bitsPerSample / 8; }
};

// Stream 1 is the video, stream 2 the audio when there is one.
inline constexpr std::uint8_t kVideoStreamNumber = 1;
inline constexpr std::uint8_t kAudioStreamNumber = 2;

// The header object followed by the data object's own header, as written when a recording
// starts: broadcast flag set, sizes, counts and durations zero (readers then read the data
// packets up to the end of the file). FinaliseFile fills them in later.
std::vector<std::uint8_t> BuildHeader(const GUID &fileId, std::uint32_t packetSize,
    const VideoLayout &video, const std::optional<AudioLayout> &audio);

// Where the fields that change live in a header read back from a file.
struct HeaderFields {
    std::uint64_t filePropertiesOffset = 0;
    std::uint64_t dataObjectOffset = 0; // offset of the data object's identifier
    std::uint64_t firstPacketOffset = 0;
    std::uint32_t packetSize = 0;
    std::uint32_t flags = 0;
    GUID fileId;
    // The data object's packet count when the header was already finalised (no broadcast
    // flag), else nothing.
    std::optional<std::uint64_t> finishedPacketCount;
};

// Reads the header object and the data object's header from the start of a file; nothing
// when they are not a complete, consistent ASF header with fixed-size packets.
std::optional<HeaderFields> ReadHeader(int fd);

// What one data packet holds, as far as finalising needs it.
struct PacketSummary {
    bool valid = false;
    std::uint32_t sendTime = 0; // ms
    struct Payload {
        std::uint8_t stream = 0;
        bool keyFrame = false;
        std::uint32_t objectOffset = 0;
        std::uint32_t objectSize = 0;
        std::uint32_t presentationTime = 0; // ms, preroll included
        std::uint32_t length = 0;
    };
    std::vector<Payload> payloads;
};

// Parses one data packet of the form this writer makes (and the common single-payload and
// byte-length variants); valid is false for bytes that are not such a packet.
PacketSummary ParsePacket(const std::uint8_t *packet, std::uint32_t packetSize);

// One simple index entry per second of presentation time: the packet where the latest key
// frame at or before that second starts, and how many packets it spans.
class IndexBuilder {
public:
    // A video key frame whose first payload is in firstPacket and whose last is in lastPacket.
    void AddKeyFrame(
        std::uint32_t presentationTimeMs, std::uint64_t firstPacket, std::uint64_t lastPacket);
    bool empty() const { return keyFrames_.empty(); }
    // The simple index object for a file whose media ends at endTimeMs (preroll included).
    std::vector<std::uint8_t> Build(const GUID &fileId, std::uint32_t endTimeMs) const;

private:
    struct KeyFrame {
        std::uint32_t time;
        std::uint32_t packet;
        std::uint16_t count;
    };
    std::vector<KeyFrame> keyFrames_;
};

// Totals written into the header when a file is finalised.
struct FileTotals {
    std::uint64_t packetCount = 0;
    std::uint64_t endTimeMs = 0; // latest presentation end, preroll included
};

// Finalises an open file in place: cuts it to the header plus packetCount whole packets,
// appends the index (when it has entries and the write succeeds; a failed index append is
// cut off again), and rewrites the file size, creation date, packet count, play and send
// durations, flags (seekable) and the data object's size and packet count. Returns 0 or
// the errno of the failing step.
int FinaliseFile(
    int fd, const HeaderFields &header, const FileTotals &totals, const IndexBuilder &index);

} // namespace Platform::Asf
