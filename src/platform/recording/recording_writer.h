// The recording file writer: video frames (32-bit BGRx) converted with libswscale and
// encoded as WMV1 by libavcodec at the asked average bit rate, and optionally PCM audio
// stored unconverted, muxed into an ASF file (".wmv").
//
// The file survives the process being killed: data packets go to the file as they are
// completed, a part-filled one with the first write after its first payload has waited
// Asf::Muxer::kMaxPacketAge (frames and sound come many times a second, so nothing older
// than a second waits in memory), and while the file is open a marker sits beside it
// (RecordingMarker) from which RepairUnfinishedRecordings finalises it later. A failed
// write (a full disk, a file size limit) finalises the file with the packets written so far
// and closes the writer.
//
// Threads: video frames come from one thread (the writer thread) and audio from another;
// Finish and the destructor may run on a third. The video encoder is guarded by videoLock_
// and the muxer and file by muxLock_, always taken in that order; audio takes only
// muxLock_, so it never waits for a frame to be encoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/status.h"
#include "platform/recording/asf_layout.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace Platform {

namespace Asf {
    class Muxer;
}

struct RecordingVideoFormat {
    int width = 0;
    int height = 0;
    int framesPerSecond = 30;
    std::uint32_t bitRate = 0; // average, bits per second
};

struct RecordingAudioFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0; // 8 (unsigned), 16, 24, 32
    bool isFloat = false; // 32-bit IEEE float
};

enum class RecordingError {
    None,
    InvalidArgument, // a format the writer cannot store, or a frame of the wrong size
    SizeRefused, // the encoder does not take this frame size; no file was made
    CannotCreate, // the file or its marker cannot be created
    WrongState, // not open, already writing (AddAudioStream), or no audio stream
    EncoderFailed,
    WriteFailed, // the file could not be written (systemError: ENOSPC, EFBIG, EIO...)
};

struct RecordingResult {
    RecordingError error = RecordingError::None;
    int systemError = 0; // the errno, for CannotCreate and WriteFailed
    std::string message;

    bool ok() const { return error == RecordingError::None; }
    // The result as a status code: S_OK, the errno in the Win32 facility, or E_FAIL
    // (E_INVALIDARG for InvalidArgument and SizeRefused, E_UNEXPECTED for WrongState).
    HRESULT Status() const;
};

class RecordingWriter {
public:
    RecordingWriter();
    ~RecordingWriter(); // finalises an open file
    RecordingWriter(const RecordingWriter &) = delete;
    RecordingWriter &operator=(const RecordingWriter &) = delete;

    // Opens the video encoder for the format, then creates the file and its marker.
    RecordingResult Open(const std::string &path, const RecordingVideoFormat &video);
    // Adds a PCM stream; only before the first write.
    RecordingResult AddAudioStream(const RecordingAudioFormat &audio);
    // One frame of width * height 32-bit BGRx pixels, rows of width * 4 bytes, scaled when
    // its size is not the recording's; time in 100-ns units since the first frame. Frames may come
    // at irregular times; each is stored at its own time (in milliseconds, moved 1 ms later when it
    // would not come after the frame before).
    RecordingResult WriteVideoFrame(
        const std::uint8_t *pixels, int width, int height, std::int64_t time);
    // count bytes of PCM in the audio stream's format; time in 100-ns units.
    RecordingResult WriteAudio(const std::uint8_t *bytes, std::size_t count, std::int64_t time);
    // Flushes the encoder, writes the rest, finalises the file and removes the marker. A
    // second call does nothing; after a failed write it returns that failure.
    RecordingResult Finish();

    bool IsOpen() const;

private:
    RecordingResult StartWritingLocked();
    RecordingResult MuxLocked(std::uint8_t stream, bool keyFrame, std::uint32_t timeMs,
        std::uint32_t durationMs, const std::uint8_t *data, std::size_t size);
    RecordingResult DrainEncoderLocked();
    RecordingResult CloseLocked();
    void FreeEncoder();

    mutable std::mutex videoLock_;
    mutable std::mutex muxLock_;

    // Guarded by videoLock_.
    AVCodecContext *encoder_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    SwsContext *scaler_ = nullptr;
    std::int64_t framesSent_ = 0;
    std::deque<std::uint32_t> frameTimes_; // ms of frames sent and not yet received
    std::optional<std::uint32_t> lastVideoMs_;

    // Guarded by muxLock_.
    int fd_ = -1;
    std::string path_;
    RecordingVideoFormat video_;
    std::optional<RecordingAudioFormat> audio_;
    std::unique_ptr<Asf::Muxer> muxer_;
    GUID fileId_;
    bool writing_ = false;
    RecordingResult closedBy_; // the failure that closed the file, if one did
};

} // namespace Platform
