/*
 * Builds and rewrites ASF files for recording. BuildHeader produces the header and the data
 * object's preamble with zero placeholders, and the Put, Set and Get helpers do all little-endian
 * field access. FinaliseFile later patches those placeholders in place, using the HeaderFields
 * that ReadHeader located in the same file. ParsePacket summarises one fixed-size data packet,
 * which is what a caller needs to gather FileTotals and key frames for IndexBuilder. IndexBuilder
 * expects key frames in presentation order, and its Build turns them into one simple-index entry
 * per second.
 */
#include "platform/recording/asf_layout.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <unistd.h>

namespace Platform::Asf {

namespace {

    // File properties object: offsets of its fields from the object's start.
    constexpr std::size_t kFilePropertiesSize = 104;
    // The offsets follow the layout BuildHeader writes: the 24-byte object header, the 16-byte
    // file identifier at 24, then eight-byte fields from 40 (size, creation date, packets, play,
    // send, and preroll at 80), then four-byte flags, packet sizes and bit rate, ending at 104.
    constexpr std::size_t kFileSizeField = 40;
    constexpr std::size_t kCreationDateField = 48;
    constexpr std::size_t kPacketCountField = 56;
    constexpr std::size_t kPlayDurationField = 64;
    constexpr std::size_t kSendDurationField = 72;
    constexpr std::size_t kFlagsField = 88;
    constexpr std::size_t kMinPacketSizeField = 92;
    constexpr std::size_t kMaxPacketSizeField = 96;
    // Data object: its size and its packet count.
    constexpr std::size_t kDataSizeField = 16;
    // The data object's preamble is its 24-byte object header, the file identifier at 24 and the
    // packet count at 40, then two more bytes, 50 in all.
    constexpr std::size_t kDataPacketCountField = 40;

    constexpr std::size_t kBitmapInfoHeaderSize = 40;
    constexpr std::size_t kWaveFormatSize = 18;
    // ReadHeader rejects any header larger than this, 16 MiB, before it allocates a buffer of that
    // size.
    constexpr std::uint64_t kLargestHeader = 16u << 20;

    // 100-ns intervals since 1 January 1601.
    std::uint64_t FileTimeNow()
    {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        const auto ticks
            = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
        return static_cast<std::uint64_t>(ticks) + 116444736000000000ull;
    }

    // Starts an object; EndObject writes its size once its contents are in.
    std::size_t BeginObject(std::vector<std::uint8_t> &out, const GUID &id)
    {
        // The returned start is where EndObject later patches the size. That size includes the
        // 24-byte object header itself.
        const std::size_t start = out.size();
        PutGuid(out, id);
        PutU64(out, 0);
        return start;
    }

    void EndObject(std::vector<std::uint8_t> &out, std::size_t start)
    {
        // Objects must be ended innermost first. The size covers everything appended since start,
        // so ending an outer object before its children would leave them out.
        SetU64(out.data() + start + kGuidSize, out.size() - start);
    }

    void PutStreamProperties(std::vector<std::uint8_t> &out, const GUID &media, std::uint8_t number,
        const std::vector<std::uint8_t> &typeData)
    {
        const std::size_t start = BeginObject(out, kStreamPropertiesObject);
        PutGuid(out, media);
        PutGuid(out, kNoErrorCorrection);
        PutU64(out, 0); // time offset
        // This length must equal the bytes inserted after the reserved field, which is why the
        // caller builds typeData whole before this object.
        PutU32(out, static_cast<std::uint32_t>(typeData.size()));
        PutU32(out, 0); // error correction data length
        PutU16(out, number);
        PutU32(out, 0); // reserved
        out.insert(out.end(), typeData.begin(), typeData.end());
        EndObject(out, start);
    }

    std::vector<std::uint8_t> VideoTypeData(const VideoLayout &video)
    {
        std::vector<std::uint8_t> data;
        const auto width = static_cast<std::uint32_t>(video.width);
        const auto height = static_cast<std::uint32_t>(video.height);
        // formatSize counts the 40-byte BITMAPINFOHEADER plus the codec extra data. It is written
        // twice: as the format data size and as the header's own size field.
        const auto formatSize
            = static_cast<std::uint32_t>(kBitmapInfoHeaderSize + video.extraData.size());
        PutU32(data, width);
        PutU32(data, height);
        PutU8(data, 2); // reserved flags
        PutU16(data, static_cast<std::uint16_t>(formatSize));
        // BITMAPINFOHEADER
        PutU32(data, formatSize);
        PutU32(data, width);
        PutU32(data, height);
        PutU16(data, 1); // planes
        PutU16(data, 24); // bits per pixel
        PutU32(data, video.fourcc);
        // The image size is computed as for uncompressed 24-bit pixels, so 640 x 480 gives
        // 921,600.
        PutU32(data, width * height * 3);
        PutU32(data, 0);
        PutU32(data, 0);
        PutU32(data, 0);
        PutU32(data, 0);
        data.insert(data.end(), video.extraData.begin(), video.extraData.end());
        return data;
    }

    std::vector<std::uint8_t> AudioTypeData(const AudioLayout &audio)
    {
        // WAVEFORMATEX: PCM (1) or IEEE float (3), no extra bytes.
        std::vector<std::uint8_t> data;
        // BlockAlign is channels * bits / 8, so 48 kHz stereo 16-bit gives 4 bytes a frame and
        // 192,000 average bytes a second on the lines below.
        const auto blockAlign = static_cast<std::uint32_t>(audio.BlockAlign());
        PutU16(data, audio.isFloat ? 3 : 1);
        PutU16(data, static_cast<std::uint16_t>(audio.channels));
        PutU32(data, static_cast<std::uint32_t>(audio.sampleRate));
        PutU32(data, static_cast<std::uint32_t>(audio.sampleRate) * blockAlign);
        PutU16(data, static_cast<std::uint16_t>(blockAlign));
        PutU16(data, static_cast<std::uint16_t>(audio.bitsPerSample));
        PutU16(data, 0);
        return data;
    }

    // Reads a field of one of the variable sizes the length-type bits select (none, BYTE,
    // WORD, DWORD); false when it runs past the end.
    bool ReadSized(
        const std::uint8_t *p, std::size_t end, std::size_t &at, int type, std::uint32_t &value)
    {
        // Only the low two bits of type select the size, so callers pass the flags byte shifted
        // right without masking. The bounds test runs before any byte is read.
        static constexpr std::size_t kSizes[] = { 0, 1, 2, 4 };
        const std::size_t size = kSizes[type & 3];
        if (at + size > end) return false;
        value = size == 0 ? 0 : size == 1 ? p[at] : size == 2 ? GetU16(p + at) : GetU32(p + at);
        at += size;
        return true;
    }

    bool WriteAll(int fd, const std::vector<std::uint8_t> &bytes, std::uint64_t offset, int &error)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // Short writes resume from done, and EINTR retries. A zero return is reported as EIO,
            // so the loop cannot spin forever.
            const ssize_t n = pwrite(
                fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? errno : EIO;
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool ReadAll(int fd, std::uint8_t *into, std::size_t size, std::uint64_t offset)
    {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n
                = pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            // A zero return means end of file, so a file shorter than offset + size yields false
            // rather than partial data.
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

} // namespace

void PutU8(std::vector<std::uint8_t> &out, std::uint8_t value)
{
    out.push_back(value);
}

void PutU16(std::vector<std::uint8_t> &out, std::uint16_t value)
{
    // Writing the low byte first makes PutU32 and PutU64, which are built from this, little-endian
    // throughout.
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    PutU16(out, static_cast<std::uint16_t>(value));
    PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

void PutU64(std::vector<std::uint8_t> &out, std::uint64_t value)
{
    PutU32(out, static_cast<std::uint32_t>(value));
    PutU32(out, static_cast<std::uint32_t>(value >> 32));
}

void PutGuid(std::vector<std::uint8_t> &out, const GUID &guid)
{
    // Data1 to Data3 are written little-endian and Data4's eight bytes as they are, 16 bytes in
    // all. GetGuid reads the same layout back.
    PutU32(out, guid.Data1);
    PutU16(out, guid.Data2);
    PutU16(out, guid.Data3);
    out.insert(out.end(), guid.Data4.begin(), guid.Data4.end());
}

void SetU32(std::uint8_t *at, std::uint32_t value)
{
    // Overwrites bytes already in place to patch a field. The caller must provide four writable
    // bytes at at.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void SetU64(std::uint8_t *at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t GetU16(const std::uint8_t *at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t GetU32(const std::uint8_t *at)
{
    return static_cast<std::uint32_t>(GetU16(at))
        | (static_cast<std::uint32_t>(GetU16(at + 2)) << 16);
}

std::uint64_t GetU64(const std::uint8_t *at)
{
    return static_cast<std::uint64_t>(GetU32(at))
        | (static_cast<std::uint64_t>(GetU32(at + 4)) << 32);
}

GUID GetGuid(const std::uint8_t *at)
{
    GUID guid;
    guid.Data1 = GetU32(at);
    guid.Data2 = GetU16(at + 4);
    guid.Data3 = GetU16(at + 6);
    std::copy(at + 8, at + 16, guid.Data4.begin());
    return guid;
}

std::vector<std::uint8_t> BuildHeader(const GUID &fileId, std::uint32_t packetSize,
    const VideoLayout &video, const std::optional<AudioLayout> &audio)
{
    std::vector<std::uint8_t> out;
    const std::size_t header = BeginObject(out, kHeaderObject);
    // The child count: file properties, header extension, and one stream properties object per
    // stream.
    PutU32(out, audio ? 4 : 3); // file properties, header extension, the streams
    PutU8(out, 1);
    PutU8(out, 2);

    std::uint32_t bitRate = video.bitRate;
    // Audio adds its PCM rate in bits a second. For example, 44,100 Hz stereo 16-bit gives 44,100
    // * 4 * 8 = 1,411,200.
    if (audio) bitRate += static_cast<std::uint32_t>(audio->sampleRate * audio->BlockAlign() * 8);
    const std::size_t properties = BeginObject(out, kFilePropertiesObject);
    PutGuid(out, fileId);
    PutU64(out, 0); // file size
    PutU64(out, FileTimeNow());
    PutU64(out, 0); // data packets
    PutU64(out, 0); // play duration
    PutU64(out, 0); // send duration
    PutU64(out, kPrerollMs);
    PutU32(out, kFlagBroadcast);
    // Minimum and maximum packet sizes are written equal, because ReadHeader rejects a file where
    // they differ.
    PutU32(out, packetSize);
    PutU32(out, packetSize);
    PutU32(out, bitRate);
    EndObject(out, properties);

    const std::size_t extension = BeginObject(out, kHeaderExtensionObject);
    PutGuid(out, kHeaderExtensionReserved);
    PutU16(out, 6);
    PutU32(out, 0);
    EndObject(out, extension);

    PutStreamProperties(out, kVideoMedia, kVideoStreamNumber, VideoTypeData(video));
    if (audio) PutStreamProperties(out, kAudioMedia, kAudioStreamNumber, AudioTypeData(*audio));
    // Ending the header after the stream objects makes its size equal to the offset of the data
    // object that follows.
    EndObject(out, header);

    // The data object is written by hand, outside BeginObject, because its size and packet count
    // stay zero until FinaliseFile. Its 50 bytes end exactly where the first packet goes.
    PutGuid(out, kDataObject);
    PutU64(out, 0); // size
    PutGuid(out, fileId);
    PutU64(out, 0); // packets
    PutU8(out, 1);
    PutU8(out, 1);
    return out;
}

std::optional<HeaderFields> ReadHeader(int fd)
{
    std::uint8_t start[kObjectHeaderSize + 6];
    // These first 30 bytes are the header object's 24-byte object header, its child count and two
    // more bytes, as BuildHeader writes them.
    if (!ReadAll(fd, start, sizeof start, 0) || GetGuid(start) != kHeaderObject)
        return std::nullopt;
    const std::uint64_t headerSize = GetU64(start + kGuidSize);
    if (headerSize < sizeof start || headerSize > kLargestHeader) return std::nullopt;

    // Reading the data object's 50-byte preamble together with the header lets the checks below
    // read its identifier and packet count without a second read.
    std::vector<std::uint8_t> bytes(headerSize + kDataObjectHeaderSize);
    if (!ReadAll(fd, bytes.data(), bytes.size(), 0)) return std::nullopt;

    HeaderFields fields;
    bool haveProperties = false;
    std::size_t at = sizeof start;
    while (at + kObjectHeaderSize <= headerSize) {
        const GUID id = GetGuid(bytes.data() + at);
        const std::uint64_t size = GetU64(bytes.data() + at + kGuidSize);
        // A size below 24, zero included, would stop at from advancing, and a size past the
        // header's end would read outside it. Either one rejects the whole header.
        if (size < kObjectHeaderSize || size > headerSize - at) return std::nullopt;
        // Only a file properties object big enough for every field read here is used. A later such
        // object overwrites the fields taken from an earlier one.
        if (id == kFilePropertiesObject && size >= kFilePropertiesSize) {
            const std::uint8_t *p = bytes.data() + at;
            fields.filePropertiesOffset = at;
            fields.fileId = GetGuid(p + kObjectHeaderSize);
            fields.flags = GetU32(p + kFlagsField);
            fields.packetSize = GetU32(p + kMinPacketSizeField);
            if (fields.packetSize != GetU32(p + kMaxPacketSizeField)) return std::nullopt;
            haveProperties = true;
        }
        at += size;
    }
    // A packet under 32 bytes could not hold one packet header, one payload header and one byte of
    // payload.
    if (!haveProperties || fields.packetSize < kPacketHeaderSize + kPayloadHeaderSize + 1)
        return std::nullopt;
    if (GetGuid(bytes.data() + headerSize) != kDataObject) return std::nullopt;
    fields.dataObjectOffset = headerSize;
    // The packet count is reported only from a header without the broadcast flag, as FinaliseFile
    // leaves it.
    if (!(fields.flags & kFlagBroadcast))
        fields.finishedPacketCount = GetU64(bytes.data() + headerSize + kDataPacketCountField);
    fields.firstPacketOffset = headerSize + kDataObjectHeaderSize;
    return fields;
}

PacketSummary ParsePacket(const std::uint8_t *p, std::uint32_t packetSize)
{
    PacketSummary summary;
    const std::size_t end = packetSize;
    std::size_t at = 0;
    if (end < 1) return summary;
    // In the writer's packets the first byte has 0x80 set and a length of 2, so the length flags
    // start at offset 3.
    if (p[0] & 0x80) {
        // Error correction data present; its length is in the low four bits.
        at = 1 + (p[0] & 0x0F);
        if (p[0] & 0x60) return summary; // opaque data or another correction type
    }
    if (at + 2 > end) return summary;
    const std::uint8_t lengthFlags = p[at++];
    const std::uint8_t propertyFlags = p[at++];
    std::uint32_t packetLength = 0;
    std::uint32_t sequence = 0;
    std::uint32_t padding = 0;
    // Each field's size type sits in its own bit pair: packet length in bits 5-6, sequence in bits
    // 1-2, padding in bits 3-4. For the writer's 0x11, padding is a WORD and the other two are
    // absent, so the send time starts at offset 7.
    if (!ReadSized(p, end, at, lengthFlags >> 5, packetLength)
        || !ReadSized(p, end, at, lengthFlags >> 1, sequence)
        || !ReadSized(p, end, at, lengthFlags >> 3, padding) || at + 6 > end)
        return summary;
    summary.sendTime = GetU32(p + at);
    at += 6; // send time and duration
    // An explicit packet length shorter than the packet adds the remainder to the padding. For
    // example, length 3000 in a 3200-byte packet with padding 50 makes the payloads end at 2950.
    if (packetLength != 0 && packetLength < end) padding += end - packetLength;
    if (padding > end - at) return summary;
    const std::size_t payloadEnd = end - padding;

    const bool multiple = lengthFlags & 0x01;
    int count = 1;
    int payloadLengthType = 0;
    if (multiple) {
        if (at >= payloadEnd) return summary;
        // The low six bits give up to 63 payloads, and the top two bits give the size of each
        // payload's length field.
        count = p[at] & 0x3F;
        payloadLengthType = p[at] >> 6;
        ++at;
        if (count == 0) return summary;
    }
    for (int i = 0; i < count; ++i) {
        PacketSummary::Payload payload;
        if (at >= payloadEnd) return summary;
        payload.stream = p[at] & 0x7F;
        payload.keyFrame = p[at] & kKeyFrameBit;
        ++at;
        std::uint32_t objectNumber = 0;
        std::uint32_t replicated = 0;
        // Stream 0 is rejected. The object number's field size comes from bits 4-5, the offset's
        // from bits 2-3 and the replicated length's from bits 0-1. The stream byte is always one
        // byte, and the object number is read but not kept.
        if (payload.stream == 0 || !ReadSized(p, payloadEnd, at, propertyFlags >> 4, objectNumber)
            || !ReadSized(p, payloadEnd, at, propertyFlags >> 2, payload.objectOffset)
            || !ReadSized(p, payloadEnd, at, propertyFlags, replicated)
            || replicated > payloadEnd - at)
            return summary;
        // Replicated data shorter than eight bytes, other than exactly one byte, is skipped,
        // leaving the object size and time at zero.
        if (replicated >= 8) {
            payload.objectSize = GetU32(p + at);
            payload.presentationTime = GetU32(p + at + 4);
        } else if (replicated == 1) {
            // Compressed payloads: the offset field carries the presentation time.
            payload.presentationTime = payload.objectOffset;
            payload.objectOffset = 0;
        }
        at += replicated;
        if (multiple) {
            if (!ReadSized(p, payloadEnd, at, payloadLengthType, payload.length)) return summary;
        } else {
            // A single payload runs up to the padding, so it carries no length field of its own.
            payload.length = static_cast<std::uint32_t>(payloadEnd - at);
        }
        if (payload.length > payloadEnd - at) return summary;
        if (replicated == 1) payload.objectSize = payload.length;
        at += payload.length;
        summary.payloads.push_back(payload);
    }
    // valid is set only once every declared payload fits. An early return still hands back the
    // payloads parsed so far, with valid false.
    summary.valid = true;
    return summary;
}

void IndexBuilder::AddKeyFrame(
    std::uint32_t presentationTimeMs, std::uint64_t firstPacket, std::uint64_t lastPacket)
{
    // The span is capped at 65,535 to fit the index's 16-bit count: first 10 and last 12 give 3.
    // The packet number keeps only its low 32 bits.
    const auto count
        = static_cast<std::uint16_t>(std::min<std::uint64_t>(lastPacket - firstPacket + 1, 0xFFFF));
    keyFrames_.push_back({ presentationTimeMs, static_cast<std::uint32_t>(firstPacket), count });
}

std::vector<std::uint8_t> IndexBuilder::Build(const GUID &fileId, std::uint32_t endTimeMs) const
{
    std::vector<std::uint8_t> out;
    // With no key frames nothing is built, and FinaliseFile then appends no index.
    if (keyFrames_.empty()) return out;
    constexpr auto intervalMs = static_cast<std::uint32_t>(kIndexInterval / 10'000);
    // kIndexInterval is in 100-ns units, so intervalMs is 1000, and the entries cover seconds 0
    // through endTimeMs / 1000. For example, 5300 ms gives 6 entries.
    const std::uint32_t entries = endTimeMs / intervalMs + 1;
    std::uint16_t largest = 0;
    for (const KeyFrame &k : keyFrames_)
        largest = std::max(largest, k.count);

    const std::size_t start = BeginObject(out, kSimpleIndexObject);
    PutGuid(out, fileId);
    PutU64(out, kIndexInterval);
    // The largest span of any key frame becomes the index's maximum packet count.
    PutU32(out, largest);
    PutU32(out, entries);
    std::size_t current = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint64_t time = static_cast<std::uint64_t>(i) * intervalMs;
        // current only moves forward, so key frames must have been added in non-decreasing time
        // order. An entry earlier than the first key frame still points at that key frame, since
        // current starts at 0.
        while (current + 1 < keyFrames_.size() && keyFrames_[current + 1].time <= time)
            ++current;
        PutU32(out, keyFrames_[current].packet);
        PutU16(out, keyFrames_[current].count);
    }
    EndObject(out, start);
    return out;
}

int FinaliseFile(
    int fd, const HeaderFields &header, const FileTotals &totals, const IndexBuilder &index)
{
    // Truncating to whole packets drops a partly written last packet and any index from an earlier
    // finalise, so the index is appended at a known end.
    const std::uint64_t dataEnd = header.firstPacketOffset + totals.packetCount * header.packetSize;
    if (ftruncate(fd, static_cast<off_t>(dataEnd)) != 0) return errno;

    int error = 0;
    std::uint64_t fileSize = dataEnd;
    const auto endTime
        = static_cast<std::uint32_t>(std::min<std::uint64_t>(totals.endTimeMs, UINT32_MAX));
    const std::vector<std::uint8_t> indexObject = index.Build(header.fileId, endTime);
    if (!indexObject.empty()) {
        // If the index write fails, it is cut back off and its error dropped, so the file is still
        // finalised, only without an index.
        if (WriteAll(fd, indexObject, dataEnd, error)) {
            fileSize += indexObject.size();
        } else if (ftruncate(fd, static_cast<off_t>(dataEnd)) != 0) {
            return errno;
        }
    }

    std::vector<std::uint8_t> properties(kFilePropertiesSize);
    if (!ReadAll(fd, properties.data(), properties.size(), header.filePropertiesOffset)) return EIO;
    // Converts milliseconds to 100-ns units. For example, an 8100 ms end gives play 81,000,000;
    // with the 31,000,000 preroll the send duration is 50,000,000. Play never falls below the
    // preroll, and send never falls below 0.
    const std::uint64_t play = totals.endTimeMs * 10'000;
    const std::uint64_t preroll = std::uint64_t { kPrerollMs } * 10'000;
    SetU64(properties.data() + kFileSizeField, fileSize);
    // An existing creation date is kept, so finalising the file again leaves it unchanged.
    if (GetU64(properties.data() + kCreationDateField) == 0)
        SetU64(properties.data() + kCreationDateField, FileTimeNow());
    SetU64(properties.data() + kPacketCountField, totals.packetCount);
    SetU64(properties.data() + kPlayDurationField, std::max(play, preroll));
    SetU64(properties.data() + kSendDurationField, play > preroll ? play - preroll : 0);
    // Writing only the seekable flag clears broadcast, so a later ReadHeader reports the packet
    // count written below.
    SetU32(properties.data() + kFlagsField, kFlagSeekable);
    if (!WriteAll(fd, properties, header.filePropertiesOffset, error)) return error;

    std::vector<std::uint8_t> data(kDataObjectHeaderSize);
    if (!ReadAll(fd, data.data(), data.size(), header.dataObjectOffset)) return EIO;
    // The data object's size covers its 50-byte preamble plus all kept packets, which equals
    // dataEnd minus the data object's offset.
    SetU64(data.data() + kDataSizeField,
        kDataObjectHeaderSize + totals.packetCount * header.packetSize);
    SetU64(data.data() + kDataPacketCountField, totals.packetCount);
    if (!WriteAll(fd, data, header.dataObjectOffset, error)) return error;
    // fsync runs before 0 is returned, so the rewritten fields reach the disk; if it fails, its
    // errno is returned instead.
    return fsync(fd) == 0 ? 0 : errno;
}

} // namespace Platform::Asf
